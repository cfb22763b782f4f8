#include "masters/national_masters.hpp"

#include <algorithm>
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

#include "masters/quoted_csv.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// Days since 1970-01-01 of a civil date; a day past the month's end runs on
// into the next month (29 February of a common year is 1 March).
std::int64_t Serial(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The civil date of a serial day, as YYYYMMDD.
std::int32_t Civil(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp + (mp < 10 ? 3 : -9);
  const std::int64_t y = yoe + era * 400 + (m <= 2);
  return static_cast<std::int32_t>(y * 10000 + m * 100 + d);
}

std::int64_t SerialOf(std::int32_t ymd) { return Serial(ymd / 10000, ymd / 100 % 100, ymd % 100); }

// The first day of the month after the day one reaches `years` of age (by law
// the day before the birthday), as YYYYMMDD.
std::int32_t FirstOfMonthAfterReaching(std::int32_t birth, int years) {
  const std::int32_t reached = Civil(Serial(birth / 10000 + years, birth / 100 % 100, birth % 100) - 1);
  const int y = reached / 10000, m = reached / 100 % 100;
  return m == 12 ? (y + 1) * 10000 + 101 : y * 10000 + (m + 1) * 100 + 1;
}

// The first day at school: the first 1 April after the day one reaches six.
std::int32_t SchoolEntry(std::int32_t birth) {
  const int y = birth / 10000;
  return (birth % 10000 <= 401 ? y + 6 : y + 7) * 10000 + 401;
}

std::int32_t ReadDate(std::string_view text) {
  const std::optional<std::int32_t> date = text.size() == 8 ? ReadInt(text) : std::nullopt;
  return date ? *date : kNeverAbolished;
}

// Reads one master file: `take` gets the fields of each row up to column
// `columns` and returns the 1-based column it could not read, or 0.
template <typename Row, typename Take>
void ReadMaster(const std::filesystem::path& path, const NationalFile& file, std::size_t columns,
                std::vector<Row>& rows, std::vector<FileError>& problems, Take take) {
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) {
    problems.push_back({file.Name, 0, 0, ToSjis("読めません。この表による確認はしません")});
    return;
  }
  QuotedFields fields;
  std::string_view text;
  std::size_t badRows = 0;
  while (reader.ReadLine(text)) {
    if (text.empty()) continue;
    std::int32_t bad = SplitQuotedCsv(text, fields, columns);
    Row row;
    if (bad == 0) bad = take(fields.Fields, row);
    if (bad != 0) {
      if (++badRows > kListedBadRows) continue;
      problems.push_back({file.Name, reader.LineNumber(), bad, ToSjis("読めない項目です。この行は使いません")});
      continue;
    }
    rows.push_back(row);
  }
  if (badRows > kListedBadRows)
    problems.push_back({file.Name, 0, 0,
                        ToSjis("ほかに" + std::to_string(badRows - kListedBadRows) + "行の読めない行があります")});
  if (Status read = reader.ReadStatus(); !read) {
    FileError error = read.Error();
    error.File = file.Name;
    problems.push_back(error);
  }
  // One row per code: the first in the file.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Code < b.Code; });
  rows.erase(std::unique(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Code == b.Code; }),
             rows.end());
}

// The code column as a number: nine digits (procedures, drugs) or seven (diseases).
bool ReadCode(std::string_view field, std::size_t digits, std::int32_t& code) {
  if (field.size() != digits || !IsPlainDigits(field)) return false;
  code = *ReadInt(field);
  return true;
}

template <typename Row>
const Row* Find(const std::vector<Row>& rows, std::int32_t code) {
  const auto it = std::lower_bound(rows.begin(), rows.end(), code, [](const Row& r, std::int32_t c) { return r.Code < c; });
  return it != rows.end() && it->Code == code ? &*it : nullptr;
}

// A column of one digit.
bool ReadDigit(std::string_view field, std::uint8_t& digit) {
  if (field.size() != 1 || field[0] < '0' || field[0] > '9') return false;
  digit = static_cast<std::uint8_t>(field[0] - '0');
  return true;
}

std::array<char, 2> AgeCode(std::string_view field) {
  if (field.size() != 2) return {'0', '0'};
  return {field[0], field[1]};
}

}  // namespace

NationalFile NewestMasterFile(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix) {
  NationalFile newest;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 8 + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
      continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size(), 8);
    if (!IsPlainDigits(digits) || !it->is_regular_file(ec)) continue;
    const std::int32_t date = *ReadInt(digits);
    if (date > newest.Date) newest = {name, date};
  }
  return newest;
}

void NationalMasters::Load(const std::filesystem::path& folder, std::string_view folderName) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    problems_.push_back({std::string(folderName), 0, 0,
                         ToSjis("national-masters のフォルダがありません。全国マスタによる確認はしません")});
    return;
  }
  // Each master from the newest of its files; without one its rules stay off.
  // Its problems go to its own list: the masters are read side by side.
  auto load = [&folder, &folderName](auto& table, std::vector<FileError>& problems, const char* prefix,
                                     const char* extension, const char* pattern, int columns, auto readRow) {
    table.File = NewestMasterFile(folder, prefix, extension);
    if (table.File.Date == 0)
      problems.push_back({std::string(folderName), 0, 0,
                          ToSjis(std::string(pattern) + " がありません。この表による確認はしません")});
    else
      ReadMaster(folder / table.File.Name, table.File, static_cast<std::size_t>(columns), table.Rows, problems,
                 readRow);
  };
  // The age bands are kept as the rows are read: a row that cannot be read
  // leaves its bands out with it.
  std::vector<NationalAgeBand> bands;
  namespace s = national_s;
  constexpr int last = s::FirstAgeBand + 3 * s::AgeBands - 1;  // the last column read
  const auto procedure = [&bands](const std::vector<std::string_view>& f, NationalProcedure& row) -> std::int32_t {
    if (f.size() < static_cast<std::size_t>(last)) return static_cast<std::int32_t>(f.size() + 1);
    if (!ReadCode(f[s::Code - 1], 9, row.Code)) return s::Code;
    const std::string_view setting = f[s::CareSetting - 1];
    row.Setting = setting == "1"   ? CareSetting::InpatientOnly
                  : setting == "2" ? CareSetting::OutpatientOnly
                                   : CareSetting::Any;
    const std::string_view visits = f[s::VisitDays - 1];
    const std::string_view kind = f[s::DaysOrCount - 1];
    row.VisitDays = visits.size() == 1 && IsPlainDigits(visits) ? static_cast<std::uint8_t>(visits[0] - '0') : 0;
    row.DaysOrCount = kind.size() == 1 && IsPlainDigits(kind) ? static_cast<std::uint8_t>(kind[0] - '0') : 0;
    row.LowerAge = AgeCode(f[s::LowerAge - 1]);
    row.UpperAge = AgeCode(f[s::UpperAge - 1]);
    row.AbolishedOn = ReadDate(f[s::AbolishedOn - 1]);
    std::uint8_t digit = 0;
    if (!ReadDigit(f[s::Institution - 1], digit)) return s::Institution;
    row.Institution = digit == 1 ? InstitutionKind::HospitalOnly
                      : digit == 2 ? InstitutionKind::ClinicOnly
                                   : InstitutionKind::Any;
    if (!ReadDigit(f[s::NoticeKind - 1], row.NoticeKind)) return s::NoticeKind;
    if (!ReadDigit(f[s::TestJudgement - 1], row.TestJudgement)) return s::TestJudgement;
    if (!ReadDigit(f[s::ManagementAddition - 1], row.ManagementAddition)) return s::ManagementAddition;
    const std::string_view group = f[s::AddOnGroup - 1];
    if (group.empty() || group.size() > 4 || !IsPlainDigits(group)) return s::AddOnGroup;
    row.AddOnGroup = static_cast<std::uint16_t>(*ReadInt(group));
    const std::string_view serial = f[s::AddOnSerial - 1];
    if (serial.size() != 1 || !((serial[0] >= '0' && serial[0] <= '9') || (serial[0] >= 'A' && serial[0] <= 'Z')))
      return s::AddOnSerial;
    row.AddOnSerial = serial[0];
    const std::string_view testGroup = f[s::TestGroup - 1];
    if (testGroup.empty() || testGroup.size() > 2 || !IsPlainDigits(testGroup)) return s::TestGroup;
    row.TestGroup = static_cast<std::uint8_t>(*ReadInt(testGroup));
    const std::size_t before = bands.size();
    for (int b = 0; b < s::AgeBands; ++b) {
      const int column = s::FirstAgeBand + 3 * b;
      const std::string_view addOn = f[static_cast<std::size_t>(column + 1)];
      if (addOn == "0") continue;  // an unused band ("00", "00", "0")
      std::int32_t code = 0;
      if (!ReadCode(addOn, 9, code)) {
        bands.resize(before);
        return column + 2;
      }
      bands.push_back({code, row.Code, AgeCode(f[column - 1]), AgeCode(f[column])});
    }
    row.AgeBase = bands.size() > before;
    const std::string_view most = f[s::MaxCount - 1];
    const std::string_view handling = f[s::MaxCountHandling - 1];
    row.MaxCount = most.size() <= 3 && IsPlainDigits(most) ? static_cast<std::uint16_t>(*ReadInt(most)) : 0;
    row.MaxCountHandling = handling == "1" ? 1 : 0;
    return 0;
  };
  auto codes = [](int codeColumn, int abolishedColumn, std::size_t digits) {
    return [=](const std::vector<std::string_view>& f, NationalCode& row) -> std::int32_t {
      if (f.size() < static_cast<std::size_t>(abolishedColumn)) return static_cast<std::int32_t>(f.size() + 1);
      if (!ReadCode(f[codeColumn - 1], digits, row.Code)) return codeColumn;
      row.AbolishedOn = ReadDate(f[abolishedColumn - 1]);
      return 0;
    };
  };
  // The drugs and the diseases on threads of their own while this one reads
  // the procedures: start-up waits for the largest file, not for all three.
  std::vector<FileError> drugProblems, diseaseProblems;
  const auto drugs = [&] {
    load(drugs_, drugProblems, "y_ALL", ".csv", "y_ALL*.csv", national_y::AbolishedOn,
         codes(national_y::Code, national_y::AbolishedOn, 9));
  };
  const auto diseases = [&] {
    load(diseases_, diseaseProblems, "b_", ".txt", "b_*.txt", national_b::AbolishedOn,
         codes(national_b::Code, national_b::AbolishedOn, 7));
  };
  // Without a thread to be had, one after the other.
  const auto start = [](const auto& work) {
    try {
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
      work();
      return std::future<void>();
    }
  };
  std::future<void> drugsRead = start(drugs);
  std::future<void> diseasesRead = start(diseases);
  load(procedures_, problems_, "s_ALL", ".csv", "s_ALL*.csv", last, procedure);
  IndexProcedures(std::move(bands));
  limited_.clear();
  for (const NationalProcedure& p : procedures_.Rows)
    if (p.MaxCount != 0) limited_.push_back(p.Code);
  if (drugsRead.valid()) drugsRead.get();
  if (diseasesRead.valid()) diseasesRead.get();
  problems_.insert(problems_.end(), drugProblems.begin(), drugProblems.end());
  problems_.insert(problems_.end(), diseaseProblems.begin(), diseaseProblems.end());
}

void NationalMasters::LoadFrom(std::string_view sjisFolder, const std::filesystem::path& base) {
  std::filesystem::path folder = NativePath(sjisFolder);
  if (folder.is_relative() && !base.empty()) folder = base / folder;
  Load(folder, sjisFolder);
}

void NationalMasters::IndexProcedures(std::vector<NationalAgeBand> bands) {
  // A code the file repeats keeps the bands of each of its rows (the payers'
  // files hold one row per code).
  std::stable_sort(bands.begin(), bands.end(), [](const NationalAgeBand& a, const NationalAgeBand& b) {
    return a.AddOn != b.AddOn ? a.AddOn < b.AddOn : a.Base < b.Base;
  });
  bands.erase(std::unique(bands.begin(), bands.end(),
                          [](const NationalAgeBand& a, const NationalAgeBand& b) {
                            return a.AddOn == b.AddOn && a.Base == b.Base && a.Lower == b.Lower && a.Upper == b.Upper;
                          }),
              bands.end());
  std::vector<NationalProcedure>& rows = procedures_.Rows;
  for (const NationalAgeBand& b : bands) {
    const auto it = std::lower_bound(rows.begin(), rows.end(), b.AddOn,
                                     [](const NationalProcedure& r, std::int32_t c) { return r.Code < c; });
    if (it != rows.end() && it->Code == b.AddOn) it->AgeAddOn = true;
  }
  ageBands_ = std::move(bands);
  // The rows are in code order: the bases of a group come out in code order.
  std::vector<std::pair<std::uint16_t, std::int32_t>> bases;
  for (const NationalProcedure& p : procedures_.Rows)
    if (p.IsBase()) bases.emplace_back(p.AddOnGroup, p.Code);
  std::stable_sort(bases.begin(), bases.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  baseGroups_.clear();
  baseCodes_.clear();
  for (const auto& [group, code] : bases) {
    baseGroups_.push_back(group);
    baseCodes_.push_back(code);
  }
}

const NationalProcedure* NationalMasters::FindProcedure(std::int32_t code) const { return Find(procedures_.Rows, code); }

std::span<const NationalAgeBand> NationalMasters::AgeBandsOf(std::int32_t addOn) const {
  const auto [from, to] = std::equal_range(
      ageBands_.begin(), ageBands_.end(), addOn,
      [](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, NationalAgeBand>)
          return a.AddOn < b;
        else
          return a < b.AddOn;
      });
  return {from, to};
}

std::span<const std::int32_t> NationalMasters::BasesOf(std::uint16_t addOnGroup) const {
  const auto [from, to] = std::equal_range(baseGroups_.begin(), baseGroups_.end(), addOnGroup);
  return {baseCodes_.data() + (from - baseGroups_.begin()), static_cast<std::size_t>(to - from)};
}
const NationalCode* NationalMasters::FindDrug(std::int32_t code) const { return Find(drugs_.Rows, code); }
const NationalCode* NationalMasters::FindDisease(std::int32_t code) const { return Find(diseases_.Rows, code); }

std::vector<NationalFile> NationalMasters::Files() const {
  std::vector<NationalFile> files;
  for (const NationalFile* f : {&procedures_.File, &drugs_.File, &diseases_.File})
    if (f->Date != 0) files.push_back(*f);
  return files;
}

int AgeInYears(std::int32_t birth, std::int32_t date) {
  return date / 10000 - birth / 10000 - (date % 10000 < birth % 10000 ? 1 : 0);
}

bool WithinAgeBound(std::array<char, 2> bound, bool lower, std::int32_t birth, std::int32_t date) {
  const char a = bound[0], b = bound[1];
  bool reached;  // the patient has reached the bound on `date`
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9') {
    const int years = (a - '0') * 10 + (b - '0');
    if (years == 0) return true;  // no bound
    reached = AgeInYears(birth, date) >= years;
  } else if (a == 'A' && (b == 'A' || b == 'E')) {
    reached = SerialOf(date) - SerialOf(birth) >= (b == 'A' ? 28 : 90);
  } else if (a == 'B' && (b == '3' || b == '6' || b == 'F' || b == 'K')) {
    const int years = b == '3' ? 3 : b == '6' ? 6 : b == 'F' ? 15 : 20;
    reached = date >= FirstOfMonthAfterReaching(birth, years);
  } else if (a == 'M' && b == 'G') {
    reached = date >= SchoolEntry(birth);
  } else {
    return true;  // a code this program does not know sets no bound
  }
  return lower ? reached : !reached;
}

}  // namespace quillet
