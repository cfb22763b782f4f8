/*
 * Loads the numbered CSV files of a point table from one folder into sorted vectors and answers
 * lookups by code or by group. Load finds each file by the number its name begins with, ReadTable
 * turns its lines into rows through a reader given per table, and what could not be read is
 * collected in problems_. After the rows are sorted, BuildIndex records where each code's and each
 * group's rows begin and end. Lookup and GroupOf then need one binary search each and return spans
 * into the vectors, so they give rows only once Load has run, and the spans last only while the
 * table stays unchanged.
 */
#include "masters/point_table.hpp"

#include <algorithm>
#include <system_error>

#include "masters/quoted_csv.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/encoding.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// A field of digits only, at most `digits` of them.
bool ReadNumber(std::string_view field, std::size_t digits, std::int32_t& value) {
  // The length is checked before the conversion: callers allow at most nine digits, and 999999999
  // still fits in 32 bits. On false, value is left as it was.
  if (field.empty() || field.size() > digits || !IsPlainDigits(field)) return false;
  value = *ReadInt(field);
  return true;
}

// A procedure code: nine digits.
bool ReadCode(std::string_view field, std::int32_t& code) {
  return field.size() == 9 && ReadNumber(field, 9, code);
}

// 新設年月日 and 廃止年月日: eight digits; an empty one (or zeros) sets no bound.
bool ReadDates(std::string_view from, std::string_view to, InForce& dates) {
  auto one = [](std::string_view field, std::int32_t none, std::int32_t& date) {
    if (field.empty() || field == "0" || field == "00000000") {
      date = none;
      return true;
    }
    // Only the shape is checked, not the calendar. Dates stay plain YYYYMMDD numbers, which
    // compare in the same order as the days they name.
    return field.size() == 8 && ReadNumber(field, 8, date);
  };
  // An open start becomes 0 and an open end kNeverAbolished, so InForce can compare both bounds
  // without a special case for a missing one.
  return one(from, 0, dates.From) && one(to, kNeverAbolished, dates.To);
}

// 特例条件: 0 or 1, empty for 0.
bool ReadSpecial(std::string_view field, bool& special) {
  if (field.empty() || field == "0") {
    special = false;
    return true;
  }
  // Anything but 1 gets here as an error: "2" sets special to false and returns false, and the
  // caller reports the column.
  special = field == "1";
  return special;
}

std::string ShownName(const std::filesystem::path& name) {
  const std::u8string u8 = name.u8string();
  // u8string gives char8_t, so the bytes are taken over unchanged into a plain string; which
  // encoding they are in is decided below.
  const std::string bytes(reinterpret_cast<const char*>(u8.data()), u8.size());
  // A name the system gives as UTF-8 (Windows, or an unzip that converted
  // it) is told in CP932 like every message; CP932 bytes as they are.
  return GuessEncoding(bytes) == TextEncoding::Utf8 ? std::string(ToSjis(bytes)) : bytes;
}

// Reads one file of the table: `take` gets the fields of each row and returns
// the 1-based column it could not read, or 0. Lines before the first row whose
// `keyColumn` is no number are the file's header.
template <typename Row, typename Take>
void ReadTable(const std::filesystem::path& path, const std::string& name, int keyColumn, std::vector<Row>& rows,
               std::vector<FileError>& problems, Take take) {
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) {
    problems.push_back({name, 0, 0, ToSjis("読めません。この表による確認はしません")});
    return;
  }
  QuotedFields split;
  // The splitter clears and refills these views for each line, and they point into the line or
  // into split's own buffer. So take must copy what it needs into the row, as numbers, before the
  // next line is read.
  const std::vector<std::string_view>& fields = split.Fields;
  std::string_view text;
  std::size_t badRows = 0;
  bool header = true;
  while (reader.ReadLine(text)) {
    if (text.empty()) continue;
    std::int32_t bad = SplitQuotedCsv(text, split);
    if (header) {
      const std::size_t key = static_cast<std::size_t>(keyColumn - 1);
      // The header ends at the first line with digits in the key column, or at the first that
      // cannot be split, which is then reported. From there on a key that is no number counts as a
      // bad row and is no longer skipped.
      if (bad == 0 && (fields.size() <= key || !IsPlainDigits(fields[key]))) continue;
      header = false;
    }
    // A fresh row for each line: columns that take does not set keep their defaults, and a row
    // left half filled by a bad column is dropped.
    Row row;
    if (bad == 0) bad = take(fields, row);
    if (bad != 0) {
      // Counting goes on past the limit while the messages stop; the rows beyond it are told in
      // one closing message. Three more than kListedBadRows give a message that says 3.
      if (++badRows > kListedBadRows) continue;
      problems.push_back({name, reader.LineNumber(), bad, ToSjis("読めない項目です。この行は使いません")});
      continue;
    }
    rows.push_back(row);
  }
  if (badRows > kListedBadRows)
    problems.push_back(
        {name, 0, 0, ToSjis("ほかに" + std::to_string(badRows - kListedBadRows) + "行の読めない行があります")});
  // A read that failed partway is reported after the loop, and the rows read before it stay in
  // use. The error gets the name that the other messages show.
  if (Status read = reader.ReadStatus(); !read) {
    FileError error = read.Error();
    error.File = name;
    problems.push_back(error);
  }
}

// The column a row lacks when it is shorter than `columns`, or 0.
std::int32_t Short(const std::vector<std::string_view>& f, int columns) {
  // A row of 5 fields where 7 are needed gives 6, the first column missing. Each row reader calls
  // this first with its highest column, To, because it then indexes the fields without further
  // checks.
  return f.size() < static_cast<std::size_t>(columns) ? static_cast<std::int32_t>(f.size() + 1) : 0;
}

// The position is the PairPeriod value, so 03-1 is Day and 03-4 is Week; a change of order would
// put rows under the wrong period.
constexpr std::array<std::string_view, kPairPeriods> kPairNumbers = {"03-1", "03-2", "03-3", "03-4"};

}  // namespace

std::string PointTableFileName(const std::filesystem::path& folder, std::string_view number,
                               std::filesystem::path* found) {
  std::string best;
  std::filesystem::path bestPath;
  std::error_code ec;
  // The error code forms keep a folder that cannot be read from throwing: the walk ends and the
  // best name so far counts. increment sets ec anew, so a failed file check below skips just that
  // entry.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::u8string u8 = it->path().filename().u8string();
    const std::string_view name(reinterpret_cast<const char*>(u8.data()), u8.size());
    if (!name.starts_with(number)) continue;
    // "01" is not "010…", "03" not "03-1": the number ends where a digit or a dash does not follow.
    if (name.size() > number.size() && ((name[number.size()] >= '0' && name[number.size()] <= '9') ||
                                        name[number.size()] == '-'))
      continue;
    if (!it->is_regular_file(ec)) continue;
    // Names are compared byte by byte, so the choice does not depend on the order in which the
    // system lists the folder: of 01_a.csv and 01_b.csv the second wins.
    if (best.empty() || name > std::string_view(best)) {
      best.assign(name);
      bestPath = it->path();
    }
  }
  // Without a match *found is left untouched, so a caller may use it only when the returned name
  // is not empty.
  if (best.empty()) return {};
  if (found) *found = bestPath;
  return ShownName(bestPath.filename());
}

// Rows, index entries and problems are appended and nothing is cleared first, so this belongs on a
// fresh object, once. If the folder is missing it returns before the index is built, and lookups
// then find no key and give empty spans.
void PointTable::Load(const std::filesystem::path& folder, std::string_view folderName) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    problems_.push_back({std::string(folderName), 0, 0,
                         ToSjis("point-table のフォルダがありません。電子点数表による確認はしません")});
    return;
  }
  // Each table from its file; without one its rules stay off.
  auto find = [&](PointTableFile& file, std::string_view number, std::filesystem::path& path) {
    file.Number = number;
    // The name doubles as the sign that the table is there: HasPairs, HasBundling, HasCounts and
    // Files test it for being empty.
    file.Name = PointTableFileName(folder, number, &path);
    if (file.Name.empty())
      problems_.push_back({std::string(folderName), 0, 0,
                           std::string(number) + ToSjis(" で始まる名前のファイルがありません。この表による確認はしません")});
    return !file.Name.empty();
  };
  // One path serves all the tables in turn. It is valid only right after a find that returned
  // true, so each table is read before the next find.
  std::filesystem::path path;
  if (find(bundlingFile_, "01", path))
    ReadTable(path, bundlingFile_.Name, point_01::Code, bundling_, problems_,
              [](const std::vector<std::string_view>& f, BundlingRow& row) -> std::int32_t {
                namespace c = point_01;
                if (const std::int32_t s = Short(f, c::To)) return s;
                if (!ReadCode(f[c::Code - 1], row.Code)) return c::Code;
                const int units[] = {c::Unit1, c::Unit2, c::Unit3}, groups[] = {c::Group1, c::Group2, c::Group3};
                // Units and groups come in three pairs of columns. An empty field counts as 0, and
                // a bad one returns its own column, so the message points at the exact field.
                for (std::size_t i = 0; i < 3; ++i) {
                  std::string_view unit = f[static_cast<std::size_t>(units[i] - 1)];
                  std::string_view group = f[static_cast<std::size_t>(groups[i] - 1)];
                  std::int32_t u = 0, g = 0;
                  if (!unit.empty() && !ReadNumber(unit, 1, u)) return units[i];
                  if (!group.empty() && !ReadNumber(group, 9, g)) return groups[i];
                  row.Units[i] = static_cast<BundleUnit>(u);
                  // A group without a unit is still checked for digits but stored as 0: unit 0
                  // with group 123 gives Groups[i] = 0.
                  row.Groups[i] = u == 0 ? 0 : g;
                }
                return ReadDates(f[c::From - 1], f[c::To - 1], row.Dates) ? 0 : c::From;
              });
  if (find(groupFile_, "02", path))
    ReadTable(path, groupFile_.Name, point_02::Group, groups_, problems_,
              [](const std::vector<std::string_view>& f, GroupRow& row) -> std::int32_t {
                namespace c = point_02;
                if (const std::int32_t s = Short(f, c::To)) return s;
                // A group number may have one to nine digits, while a procedure code must have
                // exactly nine.
                if (!ReadNumber(f[c::Group - 1], 9, row.Group)) return c::Group;
                if (!ReadCode(f[c::Code - 1], row.Code)) return c::Code;
                if (!ReadSpecial(f[c::Special - 1], row.Special)) return c::Special;
                return ReadDates(f[c::From - 1], f[c::To - 1], row.Dates) ? 0 : c::From;
              });
  for (int p = 0; p < kPairPeriods; ++p) {
    std::vector<PairRow>& pairs = pairs_[static_cast<std::size_t>(p)];
    PointTableFile& file = pairFiles_[static_cast<std::size_t>(p)];
    // A missing period leaves its vector empty and the other periods still load.
    if (!find(file, kPairNumbers[static_cast<std::size_t>(p)], path)) continue;
    ReadTable(path, file.Name, point_03::First, pairs, problems_,
              [](const std::vector<std::string_view>& f, PairRow& row) -> std::int32_t {
                namespace c = point_03;
                if (const std::int32_t s = Short(f, c::To)) return s;
                if (!ReadCode(f[c::First - 1], row.First)) return c::First;
                if (!ReadCode(f[c::Second - 1], row.Second)) return c::Second;
                std::string_view keeps = f[c::Keeps - 1];
                // The check admits exactly one character from 1 to 3, which makes the subtraction
                // below give 1 to 3.
                if (keeps != "1" && keeps != "2" && keeps != "3") return c::Keeps;
                row.Keeps = static_cast<std::uint8_t>(keeps[0] - '0');
                if (!ReadSpecial(f[c::Special - 1], row.Special)) return c::Special;
                return ReadDates(f[c::From - 1], f[c::To - 1], row.Dates) ? 0 : c::From;
              });
    // BuildIndex needs the rows of one First side by side, and PairsOf promises them by Second.
    // The stable sort keeps rows of the same pair, such as those for different dates, in file
    // order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const PairRow& a, const PairRow& b) {
      return a.First != b.First ? a.First < b.First : a.Second < b.Second;
    });
  }
  if (find(countFile_, "05", path))
    ReadTable(path, countFile_.Name, point_05::Code, counts_, problems_,
              [](const std::vector<std::string_view>& f, CountRow& row) -> std::int32_t {
                namespace c = point_05;
                if (const std::int32_t s = Short(f, c::To)) return s;
                if (!ReadCode(f[c::Code - 1], row.Code)) return c::Code;
                std::int32_t unit = 0;
                if (!ReadNumber(f[c::Unit - 1], 3, unit)) return c::Unit;
                // Three digits give at most 999, so narrowing to 16 bits loses nothing.
                row.Unit = static_cast<std::int16_t>(unit);
                if (!ReadNumber(f[c::Limit - 1], 6, row.Limit)) return c::Limit;
                if (!ReadSpecial(f[c::Special - 1], row.Special)) return c::Special;
                return ReadDates(f[c::From - 1], f[c::To - 1], row.Dates) ? 0 : c::From;
              });
  std::stable_sort(bundling_.begin(), bundling_.end(),
                   [](const BundlingRow& a, const BundlingRow& b) { return a.Code < b.Code; });
  std::stable_sort(groups_.begin(), groups_.end(), [](const GroupRow& a, const GroupRow& b) {
    return a.Group != b.Group ? a.Group < b.Group : a.Code < b.Code;
  });
  std::stable_sort(counts_.begin(), counts_.end(), [](const CountRow& a, const CountRow& b) { return a.Code < b.Code; });
  // The index stores positions in the vectors, so it must come after every sort; sorting or adding
  // rows later would make its ranges wrong.
  BuildIndex();
}

void PointTable::BuildIndex() {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    // Only the first row of each group makes an entry. Rows of groups 10, 10, 20 give the keys 10,
    // 20 and the starts 0, 2.
    if (i > 0 && groups_[i].Group == groups_[i - 1].Group) continue;
    groupKeys_.push_back(groups_[i].Group);
    groupStarts_.push_back(static_cast<std::uint32_t>(i));
  }
  // The closing entry lets the last group end at groupStarts_[g + 1] like the others: the starts
  // 0, 2 become 0, 2, 3.
  groupStarts_.push_back(static_cast<std::uint32_t>(groups_.size()));
  for (const std::vector<PairRow>& pairs : pairs_)
    for (const PairRow& r : pairs) indexCodes_.push_back(r.First);
  for (const BundlingRow& r : bundling_) indexCodes_.push_back(r.Code);
  for (const CountRow& r : counts_) indexCodes_.push_back(r.Code);
  std::sort(indexCodes_.begin(), indexCodes_.end());
  indexCodes_.erase(std::unique(indexCodes_.begin(), indexCodes_.end()), indexCodes_.end());
  indexCodes_.shrink_to_fit();
  // Every range begins as 0 to 0, so a code that one table lacks gets an empty span there.
  indexRanges_.assign(indexCodes_.size(), Ranges{});
  // Each table is sorted by its key: one walk along it and the codes sets every range.
  auto place = [&](const auto& rows, auto keyOf, auto range) {
    // The position only moves forward and has no end check. That holds because the rows are sorted
    // and their codes were all collected into indexCodes_ above. With codes 100, 200, 300 and rows
    // 200, 200, 300, code 200 gets 0 to 2, code 300 gets 2 to 3, and 100 stays empty.
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size();) {
      const std::int32_t code = keyOf(rows[i]);
      while (indexCodes_[at] != code) ++at;
      std::size_t end = i;
      while (end < rows.size() && keyOf(rows[end]) == code) ++end;
      range(indexRanges_[at]) = {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end)};
      i = end;
    }
  };
  for (std::size_t p = 0; p < pairs_.size(); ++p)
    place(pairs_[p], [](const PairRow& r) { return r.First; },
          [p](Ranges& r) -> std::array<std::uint32_t, 2>& { return r.Pairs[p]; });
  place(bundling_, [](const BundlingRow& r) { return r.Code; },
        [](Ranges& r) -> std::array<std::uint32_t, 2>& { return r.Bundling; });
  place(counts_, [](const CountRow& r) { return r.Code; },
        [](Ranges& r) -> std::array<std::uint32_t, 2>& { return r.Counts; });
}

CodeTables PointTable::Lookup(std::int32_t code) const {
  CodeTables tables;
  const auto it = std::lower_bound(indexCodes_.begin(), indexCodes_.end(), code);
  // lower_bound gives the first code not below the one sought, so it must still be compared; for
  // an unknown code the spans stay empty.
  if (it == indexCodes_.end() || *it != code) return tables;
  const Ranges& r = indexRanges_[static_cast<std::size_t>(it - indexCodes_.begin())];
  // subspan takes a start and a length, hence the subtraction of the stored begin from the stored
  // end.
  for (std::size_t p = 0; p < pairs_.size(); ++p)
    tables.Pairs[p] = std::span<const PairRow>(pairs_[p]).subspan(r.Pairs[p][0], r.Pairs[p][1] - r.Pairs[p][0]);
  tables.Bundling = std::span<const BundlingRow>(bundling_).subspan(r.Bundling[0], r.Bundling[1] - r.Bundling[0]);
  tables.Counts = std::span<const CountRow>(counts_).subspan(r.Counts[0], r.Counts[1] - r.Counts[0]);
  return tables;
}

void PointTable::LoadFrom(std::string_view sjisFolder, const std::filesystem::path& base) {
  Load(NativePathFrom(sjisFolder, base), sjisFolder);
}

// This does the whole Lookup and keeps one span, as BundlingOf and CountsOf do; code that needs
// several tables for one code should call Lookup once.
std::span<const PairRow> PointTable::PairsOf(PairPeriod period, std::int32_t first) const {
  return Lookup(first).Pairs[static_cast<std::size_t>(period)];
}

std::span<const BundlingRow> PointTable::BundlingOf(std::int32_t code) const { return Lookup(code).Bundling; }

std::span<const GroupRow> PointTable::GroupOf(std::int32_t group) const {
  const auto it = std::lower_bound(groupKeys_.begin(), groupKeys_.end(), group);
  if (it == groupKeys_.end() || *it != group) return {};
  const std::size_t g = static_cast<std::size_t>(it - groupKeys_.begin());
  return std::span<const GroupRow>(groups_).subspan(groupStarts_[g], groupStarts_[g + 1] - groupStarts_[g]);
}

// The rows must be sorted by code, which holds within one group but not across several. An absent
// code leaves lo and hi equal and gives an empty span.
std::span<const GroupRow> InGroupRows(std::span<const GroupRow> rows, std::int32_t code) {
  const auto lo = std::lower_bound(rows.begin(), rows.end(), code, [](const GroupRow& r, std::int32_t c) { return r.Code < c; });
  auto hi = lo;
  while (hi != rows.end() && hi->Code == code) ++hi;
  return rows.subspan(static_cast<std::size_t>(lo - rows.begin()), static_cast<std::size_t>(hi - lo));
}

// To test many codes against one group, take GroupOf once and pass its rows to InGroupRows, which
// saves the repeated group search.
std::span<const GroupRow> PointTable::InGroup(std::int32_t group, std::int32_t code) const {
  return InGroupRows(GroupOf(group), code);
}

std::span<const CountRow> PointTable::CountsOf(std::int32_t code) const { return Lookup(code).Counts; }

std::vector<PointTableFile> PointTable::Files() const {
  std::vector<PointTableFile> files;
  for (const PointTableFile* f : {&bundlingFile_, &groupFile_, &pairFiles_[0], &pairFiles_[1], &pairFiles_[2],
                                  &pairFiles_[3], &countFile_})
    if (!f->Name.empty()) files.push_back(*f);
  return files;
}

// Counts rows over all periods, so a pair listed for both Day and Month counts twice.
std::size_t PointTable::PairCount() const {
  std::size_t n = 0;
  for (const std::vector<PairRow>& p : pairs_) n += p.size();
  return n;
}

}  // namespace quillet
