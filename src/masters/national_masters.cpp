#include "masters/national_masters.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <thread>
#include <type_traits>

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

// A column of digits (at most nine) as a number; false for anything else.
template <typename Number>
bool ReadDigits(std::string_view field, Number& value) {
  if (field.empty() || field.size() > 9) return false;
  std::int32_t read = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return false;
    read = read * 10 + (c - '0');
  }
  if (read > std::numeric_limits<Number>::max()) return false;
  value = static_cast<Number>(read);
  return true;
}

std::int32_t ReadDate(std::string_view text) {
  std::int32_t date = 0;
  return text.size() == 8 && ReadDigits(text, date) ? date : kNeverAbolished;
}

// Puts rows in the order of their codes (at most nine digits, under 2^30),
// rows of one code in the order read: three passes of ten bits each.
template <typename Row>
void SortByCode(std::vector<Row>& rows) {
  std::vector<Row> other(rows.size());
  for (int shift = 0; shift < 30; shift += 10) {
    std::vector<std::uint32_t> starts(1025, 0);
    for (const Row& r : rows) ++starts[((static_cast<std::uint32_t>(r.Code) >> shift) & 1023) + 1];
    for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    for (const Row& r : rows) other[starts[(static_cast<std::uint32_t>(r.Code) >> shift) & 1023]++] = r;
    rows.swap(other);
  }
}

// What one reader got of a part of a master file: its rows in file order, the
// rows it could not read (their lines counted from the part's first line,
// which is the end of the line before it), and how it ended.
template <typename Row>
struct MasterPart {
  std::vector<Row> Rows;
  bool Sorted = true;  // each code above the one before
  std::vector<std::pair<std::int64_t, std::int32_t>> Bad;  // line, column: the first kListedBadRows
  std::size_t BadCount = 0;
  std::int64_t Lines = 0;
  bool Opened = true;
  std::optional<FileError> Failure;
};

// Reads the lines of `path` that start in [begin, end), about `bytes` of
// them: `take` gets the first `columns` fields of each row (views into the
// line) and returns the 1-based column it could not read, or 0.
template <typename Row, typename Take>
void ReadPart(const std::filesystem::path& path, std::int64_t begin, std::int64_t end, std::uintmax_t bytes,
              std::size_t columns, const Take& take, MasterPart<Row>& part) {
  LineReader reader;
  if (!reader.Open(path)) {
    part.Opened = false;
    return;
  }
  std::string_view text;
  // A part after the first starts after the line its first byte lies in: the
  // byte before is read as the end of a line, which the part before has read.
  if (begin > 0) {
    reader.Seek(begin - 1, 1);
    if (!reader.ReadLine(text)) end = 0;
  }
  part.Rows.reserve(static_cast<std::size_t>(bytes / 256) + 16);  // about a procedure row's length
  std::vector<std::string_view> fields(columns);
  while (reader.Tell() < end && reader.ReadLine(text)) {
    if (text.empty()) continue;
    std::size_t count = 0;
    std::int32_t bad = QuotedCsvPrefix(text, fields, count);
    Row row;
    if (bad == 0 && count < columns) bad = static_cast<std::int32_t>(count + 1);  // a row cut short
    if (bad == 0) bad = take(fields, row);
    if (bad != 0) {
      if (++part.BadCount <= kListedBadRows) part.Bad.emplace_back(reader.LineNumber(), bad);
      continue;
    }
    if (!part.Rows.empty() && part.Rows.back().Code >= row.Code) part.Sorted = false;
    part.Rows.push_back(row);
  }
  part.Lines = reader.LineNumber();
  if (Status read = reader.ReadStatus(); !read) part.Failure = read.Error();
}

// The parts of one master put together, in file order, as one reader of the
// whole file would have read them: a read that failed ends the rows there.
template <typename Row>
void JoinParts(const NationalFile& file, std::vector<MasterPart<Row>>& parts, std::vector<Row>& rows,
               std::vector<FileError>& problems) {
  if (!parts.front().Opened) {
    problems.push_back({file.Name, 0, 0, ToSjis("読めません。この表による確認はしません")});
    return;
  }
  std::int64_t before = 0;  // lines of the parts before, the last one shared with the next part
  std::size_t badRows = 0;
  bool sorted = true;
  std::optional<FileError> failure;
  for (std::size_t i = 0; i < parts.size() && !failure; ++i) {
    MasterPart<Row>& part = parts[i];
    const std::int64_t offset = i == 0 ? 0 : before - 1;
    if (!part.Opened) part.Failure = FileError{file.Name, offset + 1, 0, ToSjis("読めません")};
    for (const auto& [line, column] : part.Bad)
      if (++badRows <= kListedBadRows)
        problems.push_back({file.Name, offset + line, column, ToSjis("読めない項目です。この行は使いません")});
    badRows += part.BadCount - part.Bad.size();
    if (!part.Rows.empty()) {
      if (!part.Sorted || (!rows.empty() && rows.back().Code >= part.Rows.front().Code)) sorted = false;
      if (rows.empty())
        rows = std::move(part.Rows);
      else
        rows.insert(rows.end(), part.Rows.begin(), part.Rows.end());
    }
    if (part.Failure) {
      failure = *part.Failure;
      failure->File = file.Name;
      if (failure->Line > 0) failure->Line += offset;
    }
    before = offset + part.Lines;
  }
  if (badRows > kListedBadRows)
    problems.push_back({file.Name, 0, 0,
                        ToSjis("ほかに" + std::to_string(badRows - kListedBadRows) + "行の読めない行があります")});
  if (failure) problems.push_back(*failure);
  // One row per code: the first in the file. The payers write their rows in
  // the order of the codes, which needs no sorting.
  if (sorted) return;
  SortByCode(rows);
  rows.erase(std::unique(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Code == b.Code; }),
             rows.end());
}

// The code column as a number: nine digits (procedures, drugs) or seven (diseases).
bool ReadCode(std::string_view field, std::size_t digits, std::int32_t& code) {
  return field.size() == digits && ReadDigits(field, code);
}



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
  auto missing = [&](std::vector<FileError>& problems, const char* pattern) {
    problems.push_back({std::string(folderName), 0, 0,
                        ToSjis(std::string(pattern) + " がありません。この表による確認はしません")});
  };
  // Each master from the newest of its files; without one its rules stay
  // off. The masters are read side by side, a large one in parts of a few
  // megabytes each, every part on a thread of its own; their messages are
  // then told in the masters' order.
  std::vector<std::thread> readers;
  std::vector<std::function<void()>> joins;
  std::vector<FileError> found[6];
  std::vector<FileError>* problems = found;
  auto load = [&](auto& table, const char* prefix, const char* extension, const char* pattern, int columns,
                  auto readRow) {
    using Row = typename std::remove_reference_t<decltype(table.Rows)>::value_type;
    std::vector<FileError>& mine = *problems++;
    table.File = NewestMasterFile(folder, prefix, extension);
    if (table.File.Date == 0) {
      missing(mine, pattern);
      return;
    }
    const std::filesystem::path path = folder / table.File.Name;
    // A size that cannot be had is read as one part (whose reader tells why).
    std::error_code sizeError;
    std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    if (sizeError) bytes = 0;
    constexpr std::uintmax_t kPartBytes = 2 * 1024 * 1024;
    const auto count = static_cast<std::size_t>(std::clamp<std::uintmax_t>(bytes / kPartBytes, 1, 4));
    auto parts = std::make_shared<std::vector<MasterPart<Row>>>(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::int64_t begin = static_cast<std::int64_t>(bytes / count * i);
      const std::int64_t end = i + 1 == count ? std::numeric_limits<std::int64_t>::max()
                                              : static_cast<std::int64_t>(bytes / count * (i + 1));
      MasterPart<Row>& part = (*parts)[i];
      auto read = [path, begin, end, share = bytes / count, columns, readRow, &part] {
        ReadPart(path, begin, end, share, static_cast<std::size_t>(columns), readRow, part);
      };
      try {
        readers.emplace_back(read);
      } catch (const std::system_error&) {
        read();  // no thread to be had: read here
      }
    }
    joins.push_back([parts, &table, &mine] {
      JoinParts(table.File, *parts, table.Rows, mine);
      table.Codes.reserve(table.Rows.size());
      for (const Row& row : table.Rows) table.Codes.push_back(row.Code);
    });
  };
  using Fields = std::span<const std::string_view>;
  const auto procedure = [](Fields f, NationalProcedure& row) -> std::int32_t {
    namespace s = national_s;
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
    if (!ReadDigits(f[s::QuantityUnit - 1], row.QuantityUnit)) return s::QuantityUnit;
    if (!ReadDigits(f[s::DiseaseKind - 1], row.DiseaseKind)) return s::DiseaseKind;
    if (!ReadDigits(f[s::DrugKind - 1], row.DrugKind)) return s::DrugKind;
    if (!ReadDigits(f[s::StepLower - 1], row.StepLower)) return s::StepLower;
    if (!ReadDigits(f[s::StepSize - 1], row.StepSize)) return s::StepSize;
    if (!ReadDigits(f[s::StepError - 1], row.StepError)) return s::StepError;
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
    // The bands stay with the row until the file is read: its parts are read side by side.
    for (int b = 0; b < s::AgeBands; ++b) {
      const int column = s::FirstAgeBand + 3 * b;
      const std::string_view addOn = f[static_cast<std::size_t>(column + 1)];
      NationalProcedure::Band& band = row.Bands[static_cast<std::size_t>(b)];
      if (addOn == "0") continue;  // an unused band ("00", "00", "0")
      if (!ReadCode(addOn, 9, band.AddOn)) return column + 2;
      band.Lower = AgeCode(f[static_cast<std::size_t>(column - 1)]);
      band.Upper = AgeCode(f[static_cast<std::size_t>(column)]);
    }
    const std::string_view most = f[s::MaxCount - 1];
    const std::string_view handling = f[s::MaxCountHandling - 1];
    row.MaxCount = most.size() <= 3 && IsPlainDigits(most) ? static_cast<std::uint16_t>(*ReadInt(most)) : 0;
    row.MaxCountHandling = handling == "1" ? 1 : 0;
    return 0;
  };
  load(procedures_, "s_ALL", ".csv", "s_ALL*.csv", national_s::LastRead, procedure);
  const auto drug = [](Fields f, NationalDrug& row) -> std::int32_t {
    namespace y = national_y;
    if (!ReadCode(f[y::Code - 1], 9, row.Code)) return y::Code;
    if (!ReadDigits(f[y::Narcotic - 1], row.Narcotic)) return y::Narcotic;
    row.NerveDestroying = f[y::NerveDestroying - 1] == "1";
    row.Biological = f[y::Biological - 1] == "1";
    row.AbolishedOn = ReadDate(f[y::AbolishedOn - 1]);
    return 0;
  };
  load(drugs_, "y_ALL", ".csv", "y_ALL*.csv", national_y::AbolishedOn, drug);
  auto codes = [](int codeColumn, int abolishedColumn, std::size_t digits) {
    return [=](Fields f, NationalCode& row) -> std::int32_t {
      if (!ReadCode(f[static_cast<std::size_t>(codeColumn - 1)], digits, row.Code)) return codeColumn;
      row.AbolishedOn = ReadDate(f[static_cast<std::size_t>(abolishedColumn - 1)]);
      return 0;
    };
  };
  load(materials_, "t_ALL", ".csv", "t_ALL*.csv", national_t::AbolishedOn,
       codes(national_t::Code, national_t::AbolishedOn, 9));
  const auto disease = [](Fields f, NationalDisease& row) -> std::int32_t {
    namespace b = national_b;
    if (!ReadCode(f[b::Code - 1], 7, row.Code)) return b::Code;
    row.AbolishedOn = ReadDate(f[b::AbolishedOn - 1]);
    if (!ReadDigits(f[b::SpecificDisease - 1], row.SpecificDisease)) return b::SpecificDisease;
    if (!ReadDigits(f[b::IntractableDisease - 1], row.IntractableDisease)) return b::IntractableDisease;
    row.NeedsModifier = f[b::NeedsModifier - 1] == "01";
    row.NotPaid = f[b::NotPaid - 1] == "1";
    return 0;
  };
  load(diseases_, "b_", ".txt", "b_*.txt", national_b::IntractableDisease, disease);
  load(modifiers_, "z_", ".txt", "z_*.txt", national_z::AbolishedOn,
       codes(national_z::Code, national_z::AbolishedOn, 4));
  load(comments_, "c_ALL", ".csv", "c_ALL*.csv", national_c::Code,
       codes(national_c::Code, national_c::AbolishedOn, 9));
  for (std::thread& reader : readers) reader.join();
  for (const std::function<void()>& join : joins) join();
  IndexProcedures();
  for (const NationalDisease& row : diseases_.Rows) {
    if (!row.NotPaid && !row.NeedsModifier) continue;
    markedDiseases_.Rows.push_back(row);
    markedDiseases_.Codes.push_back(row.Code);
  }
  for (std::vector<FileError>& mine : found) problems_.insert(problems_.end(), mine.begin(), mine.end());
}

void NationalMasters::LoadFrom(std::string_view sjisFolder, const std::filesystem::path& base) {
  Load(NativePathFrom(sjisFolder, base), sjisFolder);
}

void NationalMasters::IndexProcedures() {
  std::vector<NationalAgeBand> bands;
  for (NationalProcedure& p : procedures_.Rows)
    for (const NationalProcedure::Band& b : p.Bands)
      if (b.AddOn != 0) {
        bands.push_back({b.AddOn, p.Code, b.Lower, b.Upper});
        p.AgeBase = true;
      }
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
  limited_.clear();
  for (const NationalProcedure& p : procedures_.Rows)
    if (p.MaxCount != 0) limited_.push_back(p.Code);
}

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

template <typename Row>
const Row* NationalMasters::Table<Row>::Find(std::int32_t code) const {
  if (Codes.empty()) return nullptr;
  // A search without branches to mispredict: each step halves the range by
  // a conditional move, as many steps for every code.
  const std::int32_t* base = Codes.data();
  for (std::size_t n = Codes.size(); n > 1;) {
    const std::size_t half = n / 2;
    base = base[half] <= code ? base + half : base;
    n -= half;
  }
  return *base == code ? &Rows[static_cast<std::size_t>(base - Codes.data())] : nullptr;
}

const NationalProcedure* NationalMasters::FindProcedure(std::int32_t code) const { return procedures_.Find(code); }
const NationalDrug* NationalMasters::FindDrug(std::int32_t code) const { return drugs_.Find(code); }
const NationalDisease* NationalMasters::FindDisease(std::int32_t code) const { return diseases_.Find(code); }
const NationalDisease* NationalMasters::FindMarkedDisease(std::int32_t code) const {
  return markedDiseases_.Find(code);
}
const NationalCode* NationalMasters::FindMaterial(std::int32_t code) const { return materials_.Find(code); }
const NationalCode* NationalMasters::FindModifier(std::int32_t code) const { return modifiers_.Find(code); }
const NationalCode* NationalMasters::FindComment(std::int32_t code) const { return comments_.Find(code); }

std::vector<NationalFile> NationalMasters::Files() const {
  std::vector<NationalFile> files;
  for (const NationalFile* f :
       {&procedures_.File, &drugs_.File, &materials_.File, &diseases_.File, &modifiers_.File, &comments_.File})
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
