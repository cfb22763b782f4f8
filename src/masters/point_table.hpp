#pragma once
// The payers' electronic point table (電子点数表), as a clinic downloads it
// from the payers' master service (tensuhyo_02.zip) and puts its files in a
// folder: which procedures may not be billed together (背反), which are
// bundled into another (包括), and how often one may be billed (算定回数).
// The payers' own computer checks read the same table.
//
// The files are found by the number their names begin with (01 補助マスター,
// 02 包括, 03-1 … 03-4 背反, 05 算定回数), whatever follows; CP932, fields
// quoted or not, a header line allowed. Codes are kept as numbers in tables
// sorted by code, looked up by binary search.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "masters/national_masters.hpp"
#include "text/error.hpp"

namespace quillet {

// Columns (1-based) of each file.
namespace point_01 {  // 補助マスターテーブル
inline constexpr int Code = 2, Unit1 = 4, Group1 = 5, Unit2 = 6, Group2 = 7, Unit3 = 8, Group3 = 9, From = 26,
                     To = 27;
}
namespace point_02 {  // 包括テーブル
inline constexpr int Group = 2, Code = 3, Special = 5, From = 6, To = 7;
}
namespace point_03 {  // 背反テーブル
inline constexpr int First = 2, Second = 4, Keeps = 6, Special = 7, From = 9, To = 10;
}
namespace point_05 {  // 算定回数テーブル
inline constexpr int Code = 2, Unit = 4, Limit = 6, Special = 7, From = 13, To = 14;
}

// The period of a 背反 table, in the order of its files 03-1 … 03-4.
enum class PairPeriod : std::uint8_t { Day = 0, Month = 1, SameTime = 2, Week = 3 };
inline constexpr int kPairPeriods = 4;

// 包括単位 of the 補助マスター (column 4, 6, 8).
enum class BundleUnit : std::uint8_t { None = 0, Day = 1, Month = 2, SameTime = 3, WeekBeforeSurgery = 5, Surgery = 6 };

// The days a row is in force, YYYYMMDD both included: 新設年月日 and 廃止年月日
// (the last day of use, as in the payers' masters; 99999999 for none).
struct InForce {
  std::int32_t From = 0;
  std::int32_t To = kNeverAbolished;
  // In force in some day of the month YYYYMM: the table changes only at a
  // month's start.
  bool InMonth(int month) const { return From <= month * 100 + 31 && To >= month * 100 + 1; }
};

// A row of a 背反 table: code ① (First) and code ② may not both be billed
// within the table's period; Keeps (背反区分) says which one the payer keeps:
// 1 ①, 2 ②, 3 either one. Special: 特例条件 1, a condition the table does not
// spell out lets both be billed.
struct PairRow {
  std::int32_t First = 0;
  std::int32_t Second = 0;
  std::uint8_t Keeps = 3;
  bool Special = false;
  InForce Dates;
};

// A row of the 補助マスター: the code's three 包括単位 and their groups (0: none).
struct BundlingRow {
  std::int32_t Code = 0;
  std::array<BundleUnit, 3> Units{};
  std::array<std::int32_t, 3> Groups{};
  InForce Dates;
};

// A row of the 包括テーブル: Code is bundled into the codes whose group is Group.
struct GroupRow {
  std::int32_t Group = 0;
  std::int32_t Code = 0;
  bool Special = false;
  InForce Dates;
};

// A row of the 算定回数テーブル: Code at most Limit times per Unit (the
// table's 算定単位コード: 121 a day, 131 a month, 138 a week, ...).
struct CountRow {
  std::int32_t Code = 0;
  std::int16_t Unit = 0;
  bool Special = false;
  std::int32_t Limit = 0;
  InForce Dates;
};

// One file of the table in use: its number and its name in the folder (CP932).
struct PointTableFile {
  std::string_view Number;  // "01", "03-2", ...
  std::string Name;
};

// Every row of the table keyed by one code: the 背反 rows whose code ① it is
// (by period), its 補助マスター rows and its 算定回数 rows.
struct CodeTables {
  std::array<std::span<const PairRow>, kPairPeriods> Pairs;
  std::span<const BundlingRow> Bundling;
  std::span<const CountRow> Counts;
};

class PointTable {
 public:
  // Reads the tables in `folder`. `folderName` is the folder as the settings
  // wrote it (CP932), for the messages. Problems() then holds one message per
  // table not found and per row that cannot be read (file, line, column); the
  // rest of the file is used.
  void Load(const std::filesystem::path& folder, std::string_view folderName);
  // The folder written the Windows way (CP932), a relative one below `base`.
  void LoadFrom(std::string_view sjisFolder, const std::filesystem::path& base);

  // The rows a code keys, found by one search: the check looks each code of a
  // receipt up once. Empty spans for a code no table holds.
  CodeTables Lookup(std::int32_t code) const;
  // The rows of the 背反 table of `period` whose code ① is `first`, sorted by code ②.
  std::span<const PairRow> PairsOf(PairPeriod period, std::int32_t first) const;
  // The 補助マスター rows of a code (one per time it was in force).
  std::span<const BundlingRow> BundlingOf(std::int32_t code) const;
  // The 包括テーブル rows of a group, sorted by code.
  std::span<const GroupRow> GroupOf(std::int32_t group) const;
  // The 包括テーブル rows of (group, code): the code is in the group.
  std::span<const GroupRow> InGroup(std::int32_t group, std::int32_t code) const;
  // The 算定回数テーブル rows of a code.
  std::span<const CountRow> CountsOf(std::int32_t code) const;

  bool HasPairs(PairPeriod period) const { return !pairFiles_[static_cast<std::size_t>(period)].Name.empty(); }
  bool HasBundling() const { return !bundlingFile_.Name.empty() && !groupFile_.Name.empty(); }
  bool HasCounts() const { return !countFile_.Name.empty(); }
  // The files in use, in the order of their numbers.
  std::vector<PointTableFile> Files() const;
  const std::vector<FileError>& Problems() const { return problems_; }

  std::size_t PairCount() const;
  std::size_t BundlingCount() const { return bundling_.size(); }
  std::size_t GroupCount() const { return groups_.size(); }
  std::size_t CountRowCount() const { return counts_.size(); }

 private:
  // Where a code's rows stand in each table: [begin, end) by table.
  struct Ranges {
    std::array<std::array<std::uint32_t, 2>, kPairPeriods> Pairs{};
    std::array<std::uint32_t, 2> Bundling{}, Counts{};
  };
  void BuildIndex();

  std::array<std::vector<PairRow>, kPairPeriods> pairs_;  // each sorted by First, then Second
  // Every code some row is keyed by, sorted, and its rows' places: the codes
  // apart from their places, so that the search reads few cache lines.
  std::vector<std::int32_t> indexCodes_;
  std::vector<Ranges> indexRanges_;
  std::array<PointTableFile, kPairPeriods> pairFiles_;
  std::vector<BundlingRow> bundling_;  // sorted by Code
  std::vector<GroupRow> groups_;       // sorted by Group, then Code
  std::vector<std::int32_t> groupKeys_;     // each Group once, sorted
  std::vector<std::uint32_t> groupStarts_;  // groups_ of groupKeys_[i]: groupStarts_[i] to [i + 1]
  std::vector<CountRow> counts_;       // sorted by Code
  PointTableFile bundlingFile_, groupFile_, countFile_;
  std::vector<FileError> problems_;
};

// The rows of `group` (GroupOf) that hold `code`.
std::span<const GroupRow> InGroupRows(std::span<const GroupRow> group, std::int32_t code);

// The file of `folder` whose name begins with `number` ("03-1") and then no
// digit: the last such name in name order; empty when there is none. The name
// is given CP932 as the messages show it.
std::string PointTableFileName(const std::filesystem::path& folder, std::string_view number,
                               std::filesystem::path* found = nullptr);

}  // namespace quillet
