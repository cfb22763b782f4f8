// The payers' electronic point table: finding its files by their number,
// reading their rows, and a table of cases per rule at the edges of its
// periods, each a small receipt against a few rows written in the table's
// layout. The count limits where the table lacks a code come from the
// national procedure master.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.hpp"
#include "check/check_settings.hpp"
#include "check/earlier_claims.hpp"
#include "check/file_check.hpp"
#include "check/point_table_rules.hpp"
#include "check/receipt_check.hpp"
#include "masters/point_table.hpp"
#include "receipt/claim_file.hpp"
#include "support/files.hpp"
#include "support/national_masters.hpp"
#include "clinic_fixture.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

// A row of `columns` fields, the given ones set, the others empty; quoted or not.
std::string Row(int columns, const std::map<int, std::string>& set, bool quoted = true) {
  // Fields count from 1, as the item numbers in the loader's messages do. Row(3, {{2, "a"}}) gives
  // "","a","" and a line end; unquoted it gives ,a, instead. A key above `columns` is never looked
  // up, so such a field is dropped without a word.
  std::string line;
  for (int c = 1; c <= columns; ++c) {
    const auto it = set.find(c);
    const std::string value = it != set.end() ? it->second : std::string();
    line += std::string(c > 1 ? "," : "") + (quoted ? "\"" + value + "\"" : value);
  }
  return line + "\r\n";
}

// The receipts built on kRe are of June 2024, so a row left with these default dates is in force
// for them; a case for an abolished or future row passes its own dates.
constexpr const char* kFrom = "20240601";
constexpr const char* kNever = "99999999";

// 03-x: code ①, code ②, 背反区分, 特例条件, dates.
std::string PairRow(const char* first, const char* second, const char* keeps, const char* special = "0",
                    const char* from = kFrom, const char* to = kNever) {
  // Field 8 stays empty. The places matter beyond this helper: PointTableLoad expects a bad 背反区分
  // to be reported as item 6 and a bad first date as item 9.
  return Row(10, {{1, "0"}, {2, first}, {3, "項目１"}, {4, second}, {5, "項目２"}, {6, keeps}, {7, special},
                  {9, from}, {10, to}});
}
// 01: a code with one 包括単位 and its group.
std::string BundlingRow(const char* code, const char* unit, const char* group, const char* to = kNever) {
  // Fields 4 and 5 are only the first pair of unit and group. A row can carry another pair in 6
  // and 7, which is why 190000052 in WriteTables is spelled out with Row.
  return Row(27, {{1, "0"}, {2, code}, {3, "包括する項目"}, {4, unit}, {5, group}, {26, kFrom}, {27, to}});
}
// 02: a code in a group.
std::string GroupRow(const char* group, const char* code, const char* special = "0", const char* to = kNever) {
  // The group number is what joins this row to a 01 row: a code there names the group, and the
  // items with that group number here are the ones bundled into it.
  return Row(7, {{1, "0"}, {2, group}, {3, code}, {4, "包括される項目"}, {5, special}, {6, kFrom}, {7, to}});
}
// 05: a code's limit per unit.
std::string CountRow(const char* code, const char* unit, const char* limit, const char* special = "0",
                     const char* to = kNever) {
  // The unit is a code, not a number of days: the limit in field 6 is counted over the period the
  // unit stands for, such as 121 for a day or 131 for a month. A special condition of "1" turns an
  // excess from an error into a warning.
  return Row(14, {{1, "0"}, {2, code}, {3, "回数のある項目"}, {4, unit}, {5, "単位"}, {6, limit}, {7, special},
                  {13, kFrom}, {14, to}});
}

// The table the cases are judged by, with a header line as the download has.
void WriteTables(const std::filesystem::path& dir) {
  // Only this file starts with a header line, and SetUp demands a load without problems, so the
  // loader has to pass over the header silently. 190000052 has two pairs: unit 2 (the month) with
  // group 1002 and unit 1 (the day) with group 1001, so one code bundles different items over
  // different periods.
  WriteSjis(dir / "01補助マスターテーブル.csv",
            "\"変更区分\",\"診療行為コード\"\r\n" + BundlingRow("190000051", "1", "1001") +
                Row(27, {{1, "0"}, {2, "190000052"}, {4, "2"}, {5, "1002"}, {6, "1"}, {7, "1001"}, {26, kFrom},
                         {27, kNever}}) +
                BundlingRow("190000061", "5", "1005") + BundlingRow("190000071", "3", "1003") +
                BundlingRow("190000081", "6", "1006") +
                BundlingRow("190000091", "1", "1001", "20240531"));  // abolished before June
  // 160000009 shares group 1001 with 160000001 but ended on 31 May. The dates of the item's row
  // and of the code's own row are judged separately, and either one out of force stops the
  // finding.
  WriteSjis(dir / "02包括テーブル.csv",
            GroupRow("1001", "160000001") + GroupRow("1002", "160000002") + GroupRow("1005", "160000005") +
                GroupRow("1003", "160000003", "1") + GroupRow("1006", "160000006") +
                GroupRow("1001", "160000009", "0", "20240531"));
  // Each pair has codes of its own, so a case can trigger one row and no other. The sixth field
  // says which side is kept: 1 the first code, 2 the second, 3 either one.
  WriteSjis(dir / "03-1背反テーブル（1日につき）.csv",
            PairRow("190000001", "190000002", "1") + PairRow("190000003", "190000004", "2") +
                PairRow("190000005", "190000006", "3") +
                PairRow("190000007", "190000008", "1", "0", "20220401", "20240531") +  // abolished
                PairRow("190000009", "190000010", "1", "0", "20240701") +              // not yet in force
                PairRow("190000011", "190000012", "1", "1"));
  WriteSjis(dir / "03-2背反テーブル（同一月内）.csv", PairRow("190000021", "190000022", "1"));
  // Unquoted, as a table saved again by a spreadsheet is.
  WriteSjis(dir / "03-3背反テーブル（同時）.csv", "0,190000031,x,190000032,y,3,0,,20240601,99999999\r\n");
  WriteSjis(dir / "03-4背反テーブル（1週間につき）.csv", PairRow("190000041", "190000042", "1"));
  // Each code has a single limit, so a case tests one unit at a time. 170000001 and 170000008 also
  // stand in the national master written by SetUp, with a limit of 1, to show which source decides
  // when both know a code.
  WriteSjis(dir / "05算定回数テーブル.csv",
            CountRow("170000001", "121", "2") + CountRow("170000002", "138", "2") + CountRow("170000003", "131", "1") +
                CountRow("170000004", "142", "3") + CountRow("170000005", "146", "1") +
                CountRow("170000006", "141", "1") + CountRow("170000007", "131", "1", "1") +
                CountRow("170000008", "131", "1", "0", "20240531") + CountRow("170000009", "143", "1") +
                CountRow("170000010", "53", "2") + CountRow("170000011", "135", "1") +
                CountRow("170000012", "147", "1") + CountRow("170000013", "161", "1") +
                CountRow("170000014", "148", "1"));
}

// A procedure row of the national master with its 上限回数 (36) and 37.
std::string ProcedureRow(const char* code, const char* most, const char* handling) {
  // Unset fields hold "0" here, not nothing as in Row, so this layout is built by its own loop.
  std::map<int, std::string> set{{1, "0"}, {2, "S"}, {3, code}, {36, most}, {37, handling}, {88, kNever}};
  std::string line;
  for (int c = 1; c <= 150; ++c) {
    const auto it = set.find(c);
    line += std::string(c > 1 ? "," : "") + "\"" + (it != set.end() ? it->second : std::string("0")) + "\"";
  }
  return line + "\r\n";
}

// An SI line billing `code` on the given days, so many times each.
std::string Si(const char* code, const std::vector<std::pair<int, int>>& days) {
  // A day given twice is added up in `on`, and `count` is the sum over the days, so the line's
  // total and its day columns agree. {{1, 1}, {7, 1}} gives a total of 2 with a 1 under day 1 and
  // under day 7.
  int count = 0;
  std::map<int, int> on;
  for (const auto& [d, n] : days) {
    on[d] += n;
    count += n;
  }
  // The total is field 7. Five fields after it are skipped along with a sixth, so day 1 falls on
  // field 14 and day d on field 13 + d; one comma more or less here would shift every billing to
  // another day.
  std::string line = std::string("SI,60,1,") + code + ",,100," + std::to_string(count) + ",,,,,,";
  // A day without billing is an empty field, not a zero. A day outside 1 to 31 would be in the
  // total but in no column, so cases must stay within that range.
  for (int d = 1; d <= 31; ++d) line += "," + (on.count(d) ? std::to_string(on[d]) : std::string());
  return line + "\r\n";
}

// No line end here, unlike kHo. The treatment month 202406 decides which rows are in force: those
// ending 20240531 are over and those from 20240701 have not begun.
const std::string kRe = "RE,1,1112,202406,山田　太郎,1,19600101,70,,,,,,1001,";
const std::string kHo = "HO,06132013,1,2,5,1000\r\n";  // line 2: the SI lines are lines 3, 4, ...

// Builds a fresh folder, table and national master for each test, then runs receipts made of a
// fixed RE and HO line plus the case's SI lines. Check calls the point table rules alone, and
// Found cuts the result down to one kind. Tests may change settings_ freely, since the next test
// gets a new fixture.
class PointTableRulesTest : public ::testing::Test {
 protected:
  // The files have to be written before Load reads them. A failed ASSERT in SetUp keeps the test
  // body from running, so a table that does not load shows up as that and not as dozens of wrong
  // cases.
  void SetUp() override {
    WriteTables(dir_.path());
    auto table = std::make_shared<PointTable>();
    table->Load(dir_.path(), "tensuhyo");
    // The streamed text is evaluated only when the assertion fails, so Problems()[0] is not
    // touched while the list is empty.
    ASSERT_TRUE(table->Problems().empty()) << U(Describe(table->Problems()[0]));
    settings_.ElectronicPointTable = table;
    // 170000101 and 170000102 are in this master only, so their limits come from here. The other
    // two are also in the 05 table, 170000008 with a row already ended.
    WriteSjis(dir_ / "national" / "s_ALL20240531.csv",
              ProcedureRow("170000101", "1", "0") + ProcedureRow("170000102", "2", "1") +
                  ProcedureRow("170000001", "1", "0") + ProcedureRow("170000008", "1", "0"));
    auto national = std::make_shared<NationalMasters>();
    national->Load(dir_ / "national", "national");
    settings_.National = national;
  }

  // `out` is new on each call, so findings never carry over between cases. Masters{} is empty: the
  // rules under test work from the codes in the SI lines. Leaving `earlier` out means that no
  // earlier month was read.
  std::vector<Finding> Check(const std::string& lines, const EarlierCounts* earlier = nullptr) {
    const Receipt receipt = MakeReceipt(kRe, kHo + lines);
    std::vector<Finding> out;
    CheckPointTableRules(receipt, settings_.ElectronicPointTable.get(), settings_.National.get(), Masters{},
                         settings_, out, earlier);
    return out;
  }
  // "line code" of each finding of `kind`.
  std::vector<std::string> Found(FindingKind kind, const std::string& lines, const EarlierCounts* earlier = nullptr) {
    // The order of the findings is kept and nothing is merged, so comparing with the expected list
    // also catches a finding reported twice or on the wrong line. The first SI line of a case is
    // "3".
    std::vector<std::string> found;
    for (const Finding& f : Check(lines, earlier))
      if (f.Kind == kind) found.push_back(std::to_string(f.Line) + " " + f.Code);
    return found;
  }

  TempDir dir_;
  CheckSettings settings_;
};

using Lines = std::vector<std::string>;
// An empty `found` is a real expectation: no finding of the tested kind at all. Findings of other
// kinds are not looked at.
struct Case {
  const char* name;
  std::string lines;
  Lines found;
};

// The finding sits on the line that is cut, wherever it stands in the file. With 背反区分 1 or 2 the
// pair's row decides, so swapping the lines moves the finding with the code; with 3 the file
// decides and the later line is cut, whichever code it bills.
TEST_F(PointTableRulesTest, ExclusivePairsWithinTheirPeriods) {
  const Case cases[] = {
      {"1日: the same day, 背反区分 1 keeps ①", Si("190000001", {{5, 1}}) + Si("190000002", {{5, 1}}), {"4 190000002"}},
      {"1日: the next day", Si("190000001", {{5, 1}}) + Si("190000002", {{6, 1}}), {}},
      {"1日: ② before ① in the file, still ② cut", Si("190000002", {{5, 1}}) + Si("190000001", {{5, 1}}),
       {"3 190000002"}},
      {"背反区分 2 keeps ②", Si("190000003", {{5, 1}}) + Si("190000004", {{5, 1}}), {"3 190000003"}},
      {"背反区分 3: the later line", Si("190000006", {{5, 1}}) + Si("190000005", {{5, 1}}), {"4 190000005"}},
      {"背反区分 3: the later line, the other order", Si("190000005", {{5, 1}}) + Si("190000006", {{5, 1}}),
       {"4 190000006"}},
      {"an abolished row", Si("190000007", {{5, 1}}) + Si("190000008", {{5, 1}}), {}},
      {"a row not yet in force", Si("190000009", {{5, 1}}) + Si("190000010", {{5, 1}}), {}},
      {"one of the pair on a line of its own day among others",
       Si("190000001", {{5, 1}}) + Si("190000002", {{9, 1}}) + Si("190000002", {{5, 1}}), {"5 190000002"}},
      {"同一月内: days apart", Si("190000021", {{1, 1}}) + Si("190000022", {{30, 1}}), {"4 190000022"}},
      {"同一月内: one of them only", Si("190000021", {{1, 1}}), {}},
      {"同時: the same day", Si("190000031", {{3, 1}}) + Si("190000032", {{3, 1}}), {"4 190000032"}},
      {"同時: the next day", Si("190000031", {{3, 1}}) + Si("190000032", {{4, 1}}), {}},
      {"1週間: day 1 and day 7", Si("190000041", {{1, 1}}) + Si("190000042", {{7, 1}}), {"4 190000042"}},
      {"1週間: day 1 and day 8", Si("190000041", {{1, 1}}) + Si("190000042", {{8, 1}}), {}},
      {"1週間: ② six days before ①", Si("190000042", {{8, 1}}) + Si("190000041", {{14, 1}}), {"3 190000042"}},
      {"a code with itself", Si("190000001", {{5, 1}}) + Si("190000001", {{5, 1}}), {}},
  };
  for (const Case& c : cases) {
    // The trace adds the case's name to a failure, and EXPECT lets the remaining cases run, so one
    // broken rule shows all the cases it breaks.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::ExclusivePair, c.lines), c.found);
  }
}

// The bundled item is marked, never the code that includes it, and their order in the file does
// not matter. The finding needs the item's group to be one the code names, both rows in force, and
// the item's day within the unit that goes with that group.
TEST_F(PointTableRulesTest, BundledItemsWithinTheUnitOfTheirGroup) {
  // The week before surgery is not the week of the exclusive pairs. It reaches seven days back
  // from the operation: for day 10, day 3 is inside and day 2 outside, while day 11 is past it. A
  // pair's week allows a distance of six days at most.
  const Case cases[] = {
      {"1日: the same day", Si("190000051", {{5, 1}}) + Si("160000001", {{5, 1}}), {"4 160000001"}},
      {"1日: the next day", Si("190000051", {{5, 1}}) + Si("160000001", {{6, 1}}), {}},
      {"the item before the code in the file", Si("160000001", {{5, 1}}) + Si("190000051", {{5, 1}}),
       {"3 160000001"}},
      {"同一月内, the second unit of a row", Si("190000052", {{5, 1}}) + Si("160000002", {{20, 1}}), {"4 160000002"}},
      {"the first unit of that row: one day", Si("190000052", {{5, 1}}) + Si("160000001", {{6, 1}}), {}},
      {"手術前1週間: seven days before", Si("190000061", {{10, 1}}) + Si("160000005", {{3, 1}}), {"4 160000005"}},
      {"手術前1週間: eight days before", Si("190000061", {{10, 1}}) + Si("160000005", {{2, 1}}), {}},
      {"手術前1週間: the day after", Si("190000061", {{10, 1}}) + Si("160000005", {{11, 1}}), {}},
      {"同時", Si("190000071", {{2, 1}}) + Si("160000003", {{2, 1}}), {"4 160000003"}},
      {"同一手術", Si("190000081", {{2, 1}}) + Si("160000006", {{2, 1}}), {"4 160000006"}},
      {"an item of another group", Si("190000051", {{5, 1}}) + Si("160000002", {{5, 1}}), {}},
      {"an abolished item of the group", Si("190000051", {{5, 1}}) + Si("160000009", {{5, 1}}), {}},
      {"the code's own row abolished", Si("190000091", {{5, 1}}) + Si("160000001", {{5, 1}}), {}},
      {"the item alone", Si("160000001", {{5, 1}}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::BundledItem, c.lines), c.found);
  }
}

// Exactly the limit is allowed; only more than the limit is reported. An excess is an error when
// the table gives a plain limit, and a warning when the row has a special condition, when the unit
// is 一連 and has no fixed length, or when the limit comes from the national master.
TEST_F(PointTableRulesTest, CountLimitsPerTheirPeriod) {
  // Both lists are checked for every case, so an expected error also states that no warning comes
  // with it, and the other way round.
  struct CountCase {
    const char* name;
    std::string lines;
    Lines errors, warnings;
  };
  // Weeks are sliding windows, not calendar weeks. For 2 a week, days 1, 7 and 8 pass: 1 to 7
  // holds two and 2 to 8 holds two; days 1, 2 and 7 put three into one window. For 3 in two weeks,
  // days 1, 5, 14 and 15 pass, as 1 to 14 and 2 to 15 hold three each, but 1, 5, 10 and 14 make
  // four in 14 days.
  const CountCase cases[] = {
      {"1日 2回: equal", Si("170000001", {{3, 2}}), {}, {}},
      {"1日 2回: over", Si("170000001", {{3, 3}}), {"3 170000001"}, {}},
      {"1日 2回: two each on two days, in two lines", Si("170000001", {{3, 2}}) + Si("170000001", {{4, 2}}), {}, {}},
      {"1日 2回: on one day over two lines", Si("170000001", {{3, 1}}) + Si("170000001", {{3, 2}}), {"3 170000001"}, {}},
      {"1週 2回: days 1 and 7", Si("170000002", {{1, 1}, {7, 1}}), {}, {}},
      {"1週 2回: days 1, 7 and 8", Si("170000002", {{1, 1}, {7, 1}, {8, 1}}), {}, {}},
      {"1週 2回: days 1, 2 and 7", Si("170000002", {{1, 1}, {2, 1}, {7, 1}}), {"3 170000002"}, {}},
      {"1月 1回: equal", Si("170000003", {{1, 1}}), {}, {}},
      {"1月 1回: over, on the line that passes it", Si("170000003", {{1, 1}}) + Si("170000003", {{20, 1}}),
       {"4 170000003"}, {}},
      {"2週 3回: days 1, 5 and 14", Si("170000004", {{1, 1}, {5, 1}, {14, 1}}), {}, {}},
      {"2週 3回: days 1, 5, 14 and 15", Si("170000004", {{1, 1}, {5, 1}, {14, 1}, {15, 1}}), {}, {}},
      {"2週 3回: days 1, 5, 10 and 14", Si("170000004", {{1, 1}, {5, 1}, {10, 1}, {14, 1}}), {"3 170000004"}, {}},
      {"6月 1回: twice in the month", Si("170000005", {{1, 1}, {2, 1}}), {"3 170000005"}, {}},
      {"6月 1回: once", Si("170000005", {{1, 1}}), {}, {}},
      {"一連 1回: the month, a warning", Si("170000006", {{1, 1}, {9, 1}}), {}, {"3 170000006"}},
      {"特例条件: a warning", Si("170000007", {{1, 1}, {9, 1}}), {}, {"3 170000007"}},
      {"an abolished row: neither it nor the national master", Si("170000008", {{1, 5}}), {}, {}},
      {"the table's day limit holds over the national master's", Si("170000001", {{1, 2}, {2, 2}}), {}, {}},
      {"national 上限回数 1: equal", Si("170000101", {{1, 1}}), {}, {}},
      {"national 上限回数 1: over, a warning", Si("170000101", {{1, 1}, {2, 1}}), {}, {"3 170000101"}},
      {"national 上限回数 2 billed by the payer", Si("170000102", {{1, 3}}), {}, {"3 170000102"}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::CountLimit, c.lines), c.errors);
    EXPECT_EQ(Found(FindingKind::CountLimitWarning, c.lines), c.warnings);
  }
}

// The earlier months' counts, when they are given: month 6 and month 7 of a
// 6-month limit (146), and the months a period reaches back.
TEST_F(PointTableRulesTest, EarlierMonthsCountWhenGiven) {
  struct EarlierCase {
    std::int32_t month;  // of the earlier billing
    bool found;
  };
  // The six months that end with June 2024 begin with January, so 202401 is the oldest month that
  // counts and 202312 is just outside.
  for (const EarlierCase& c : {EarlierCase{202405, true}, EarlierCase{202401, true}, EarlierCase{202312, false}}) {
    SCOPED_TRACE(c.month);
    EarlierCounts earlier;
    // A row is the code, the treatment month and the times billed. One here and one in the receipt
    // make 2 against a limit of 1; neither alone would pass it.
    earlier.Rows = {{170000005, c.month, 1}};
    earlier.MonthsRead = {c.month};
    EXPECT_EQ(Found(FindingKind::CountLimit, Si("170000005", {{3, 1}}), &earlier).size(), c.found ? 1u : 0u);
  }
  // Months read, but none before the receipt's (a claim of a month long
  // past): a per-patient limit counts the month alone, and says so.
  EarlierCounts later;
  // July lies after the receipt's June, so its five billings must not be added: the note has to
  // say 3, not 8. As no month before June was read, it also has to say that the earlier receipts
  // are missing.
  later.Rows = {{170000010, 202407, 5}};
  later.MonthsRead = {202407};
  std::vector<std::string> notes;
  for (const Finding& f : Check(Si("170000010", {{1, 3}}), &later)) notes.push_back(U(f.Note));
  EXPECT_EQ(notes, Lines{"算定回数の上限 患者あたり 2回 を超えます: この月だけで 3回（前の月のレセプトは読んでいません）"});
  // The result is how many months before the receipt's own belong to the period, so a six-month
  // unit gives 5 and a limit within the month gives 0. The -1 for the per-patient unit is no
  // count: that limit has no first month and takes in every earlier month read.
  EXPECT_EQ(EarlierMonthsOfUnit(146), 5);
  EXPECT_EQ(EarlierMonthsOfUnit(143), 1);
  EXPECT_EQ(EarlierMonthsOfUnit(53), -1);
  EXPECT_EQ(EarlierMonthsOfUnit(131), 0);
  // Months are written as yyyymm, so plain subtraction breaks at the turn of a year: 202401 - 1
  // would be 202400.
  EXPECT_EQ(MonthsBefore(202406, 5), 202401);
  EXPECT_EQ(MonthsBefore(202401, 1), 202312);
  EXPECT_EQ(MonthsBefore(202406, 59), 201907);  // five years: the month and the 59 before
}

// The limits longer than a month through the receipt's whole check, with
// the clinic's earlier claim files as earlier-claims= reads them. The file
// checked is the claims of July 2024 (treated in June); the folders hold the
// treatment months 2023/01 to 2024/05 (claimed a month later), all but
// 2023/10, each with a receipt of chart 9000 at least.
class PointTableEarlierMonthsTest : public PointTableRulesTest {
 protected:
  // An earlier receipt: its treatment month, the patient, a code billed so many times.
  struct Billed {
    int month;
    const char* chart;
    const char* code;
    int times;
    // With these defaults a row can end after the number of times. Name and birth date are given
    // only for the patients that test whether two receipts belong to the same person.
    const char* name = nullptr;  // none: "患者" and the chart number
    const char* birth = "19600101";
  };

  // Lays the fields out as kRe does, again without a line end. The same function makes the earlier
  // receipts and the checked one, so equal arguments give the same patient on both sides.
  static std::string ReOf(const std::string& month, const std::string& chart, const char* name, const char* birth) {
    return "RE,1,1112," + month + "," + (name ? std::string(name) : "患者" + chart) + ",1," + birth +
           ",70,,,,,," + chart + ",";
  }

  // Collects the text of each treatment month first and writes one claim file per month
  // afterwards, since a month can hold receipts of several patients. The receipt of chart 9000
  // makes a month count as read even when no case bills anything in it.
  void WriteHistory(const std::vector<Billed>& billed) {
    std::map<int, std::string> receipts;  // by treatment month
    // A negative distance steps forward: after 202312 comes 202401, where m + 1 would give 202313.
    for (int m = 202301; m <= 202405; m = MonthsBefore(m, -1))
      if (m != 202310) receipts[m] = ReOf(std::to_string(m), "9000", nullptr, "19600101") + "\r\n" + kHo;
    // operator[] creates a missing month, so a billing in 202310 would bring that month back and
    // break the cases that expect it unread. Each billing falls on the 10th; the longer limits go
    // by month, so the day plays no part.
    for (const Billed& b : billed)
      receipts[b.month] += ReOf(std::to_string(b.month), b.chart, b.name, b.birth) + "\r\n" + kHo +
                           Si(b.code, {{10, b.times}});
    for (const auto& [month, text] : receipts) {
      // Treatment of December 2023 is claimed in January: 202312 becomes 202401, and its file goes
      // to claims/2401. The IR line carries that claim month, the RE lines the treatment month.
      const std::string claim = std::to_string(MonthsBefore(month, -1));
      WriteSjis(dir_ / "claims" / claim.substr(2) / "jcsvs.uke",
                "IR,1,13,1,1234567,,クリニック," + claim + ",00,\r\n" + text + "GO,1,100,99\r\n");
    }
  }

  std::shared_ptr<const EarlierClaims> History() {
    // 202407 is the claim month of the file being checked and "1234567" the clinic number that
    // WriteHistory puts in the IR lines. Call it after WriteHistory, or the folder has no months
    // to find.
    return EarlierClaims::Read(dir_ / "claims", "claims", 202407, "1234567", 2);
  }

  // "line code note" of each count-limit, through CheckReceipt with the settings' history.
  Lines CountLimits(const std::string& re, const std::string& lines) {
    // Goes through CheckReceipt, so the history comes from settings_.Earlier and not from an
    // argument as in Check. Errors and warnings share one list, so these cases test line, code and
    // note but not which of the two kinds was given.
    Lines found;
    for (const Finding& f : CheckReceipt(MakeReceipt(re, kHo + lines), Masters{}, settings_))
      if (f.Kind == FindingKind::CountLimit || f.Kind == FindingKind::CountLimitWarning)
        found.push_back(std::to_string(f.Line) + " " + f.Code + " " + U(f.Note));
    return found;
  }
};

TEST_F(PointTableEarlierMonthsTest, TheLongerPeriodsCountTheEarlierMonthsOfTheSamePatient) {
  // The billings lie in pairs on both sides of a period's edge: seen from June 2024, 12 months
  // begin with 202307, so chart 2005 counts and 2006, one month earlier, does not. Each case has
  // its own chart number, so no billing reaches another case.
  WriteHistory({
      {202401, "2001", "170000005", 1},  // 6月: the sixth month of the period
      {202312, "2002", "170000005", 1},  // 6月: the seventh
      {202405, "2003", "170000009", 1},  // 2月: the month before
      {202404, "2004", "170000009", 1},  // 2月: two months before
      {202307, "2005", "170000012", 1},  // 12月: the twelfth month
      {202306, "2006", "170000012", 1},  // 12月: the thirteenth
      {202301, "2007", "170000014", 1},  // 5年: the first month read
      {202301, "2008", "170000010", 1},  // 患者あたり 2回: the first month read ...
      {202403, "2008", "170000010", 1},  // ... and another
      {202301, "2009", "170000010", 1},  // 患者あたり: once before
      {202402, "2010", "170000011", 1},  // 初回: billed before
      {202402, "2012", "170000010", 1},  // 患者あたり: once before, twice now
      // Another patient of the same name (another birth date), and the same
      // patient by name and birth date under another chart number.
      {202405, "3002", "170000005", 1, "田中　一郎", "19700101"},
      {202405, "3003", "170000005", 1, "鈴木　花子"},
  });
  settings_.Earlier = History();
  // January 2023 to May 2024 are 17 months, less the one left out. The notes below name the first
  // month read and the gaps, so a wrong number here would make nearly all of them fail.
  ASSERT_EQ(settings_.Earlier->MonthsRead().size(), 16u);
  const std::string counted = "（うちこの月 1回）";
  // Expected only where the period reaches back to October 2023: the 12-month, per-patient and
  // first-time limits. The five-year note lists a longer gap of its own, and the two- and
  // six-month periods start later.
  const std::string oct = "（2023/10 のレセプトは読んでいません）";
  struct EarlierCase {
    const char* name;
    std::string re;
    std::string lines;
    Lines found;
  };
  auto patient = [&](const char* chart, const char* name = nullptr, const char* birth = "19600101") {
    return ReOf("202406", chart, name, birth);
  };
  const EarlierCase cases[] = {
      {"6月 1回: billed in the sixth month", patient("2001"), Si("170000005", {{3, 1}}),
       {"3 170000005 算定回数の上限 6月 1回 を超えます: 2024/01～2024/06 に 2回" + counted}},
      {"6月 1回: billed in the seventh month", patient("2002"), Si("170000005", {{3, 1}}), {}},
      {"2月 1回: the month before, across the month's boundary", patient("2003"), Si("170000009", {{1, 1}}),
       {"3 170000009 算定回数の上限 2月 1回 を超えます: 2024/05～2024/06 に 2回" + counted}},
      {"2月 1回: two months before", patient("2004"), Si("170000009", {{1, 1}}), {}},
      {"12月 1回: the twelfth month, a month of the period not read", patient("2005"), Si("170000012", {{1, 1}}),
       {"3 170000012 算定回数の上限 12月 1回 を超えます: 2023/07～2024/06 に 2回" + counted + oct}},
      {"12月 1回: the thirteenth month", patient("2006"), Si("170000012", {{1, 1}}), {}},
      {"5年 1回: the months read are fewer than the period", patient("2007"), Si("170000014", {{1, 1}}),
       {"3 170000014 算定回数の上限 5年 1回 を超えます: 2023/01～2024/06 に 2回" + counted +
        "（2019/07～2022/12、2023/10 のレセプトは読んでいません）"}},
      {"患者あたり 2回: every month read", patient("2008"), Si("170000010", {{1, 1}}),
       {"3 170000010 算定回数の上限 患者あたり 2回 を超えます: 2023/01～2024/06 に 3回" + counted + oct}},
      {"患者あたり 2回: once before", patient("2009"), Si("170000010", {{1, 1}}), {}},
      {"患者あたり 2回: once before, on the second line of this month", patient("2012"),
       Si("170000010", {{1, 1}}) + Si("170000010", {{8, 1}}),
       {"4 170000010 算定回数の上限 患者あたり 2回 を超えます: 2023/01～2024/06 に 3回（うちこの月 2回）" + oct}},
      {"初回: billed in an earlier month", patient("2010"), Si("170000011", {{1, 1}}),
       {"3 170000011 算定回数の上限 初回 1回 を超えます: 2023/01～2024/06 に 2回" + counted + oct}},
      {"初回: never before", patient("2011"), Si("170000011", {{1, 1}}), {}},
      {"another patient's billing: the same name, another birth date", patient("3001", "田中　一郎"),
       Si("170000005", {{1, 1}}), {}},
      {"the same patient under another chart number", patient("3004", "鈴木　花子"), Si("170000005", {{1, 1}}),
       {"3 170000005 算定回数の上限 6月 1回 を超えます: 2024/01～2024/06 に 2回" + counted}},
      {"no earlier billing, twice this month", patient("2011"), Si("170000005", {{1, 1}, {2, 1}}),
       {"3 170000005 算定回数の上限 6月 1回 を超えます: 2024/01～2024/06 に 2回（うちこの月 2回）"}},
  };
  for (const EarlierCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountLimits(c.re, c.lines), c.found);
  }
}

TEST_F(PointTableEarlierMonthsTest, WithoutEarlierMonthsTheMonthAloneCounts) {
  // This billing in January would put one more in June over the limit, but only if it is read. It
  // stays on disk throughout the test, so the empty results below show that nothing looks for it
  // unasked.
  WriteHistory({{202401, "2001", "170000005", 1}});
  const std::string alone =
      "3 170000005 算定回数の上限 6月 1回 を超えます: この月だけで 2回（前の月のレセプトは読んでいません）";
  const std::string re = ReOf("202406", "2001", nullptr, "19600101");
  // No earlier-claims=, and a folder that holds no month: the month alone, as told.
  settings_.Earlier = nullptr;
  // One billing in the month is within the limit, and with no history given nothing is reported
  // about what could not be checked. Only the second billing brings a finding, whose note then
  // tells that the earlier months were not read.
  EXPECT_EQ(CountLimits(re, Si("170000005", {{1, 1}})), Lines{});
  EXPECT_EQ(CountLimits(re, Si("170000005", {{1, 1}, {2, 1}})), Lines{alone});
  std::filesystem::create_directories(dir_ / "empty");
  // Read returns an object here, not null, but one without months. The rules have to treat both
  // alike, or an empty folder would be taken for a history with no billings.
  settings_.Earlier = EarlierClaims::Read(dir_ / "empty", "empty", 202407, "1234567");
  ASSERT_TRUE(settings_.Earlier->MonthsRead().empty());
  EXPECT_EQ(CountLimits(re, Si("170000005", {{1, 1}})), Lines{});
  EXPECT_EQ(CountLimits(re, Si("170000005", {{1, 1}, {2, 1}})), Lines{alone});
  // The limits within a month are judged as ever with the months read.
  settings_.Earlier = History();
  // With the history read, a limit per day still counts its own day only, and its note names the
  // day and not a range of months.
  EXPECT_EQ(CountLimits(re, Si("170000001", {{3, 3}})), Lines{"3 170000001 算定回数の上限 1日 2回 を超えます: 3日 3回"});
}

TEST_F(PointTableRulesTest, TheNotesNameBothCodesAndThePeriod) {
  std::vector<std::string> notes;
  // The findings come rule by rule, not line by line. The weekly pair stands first in the file but
  // is expected second, because the pairs of a day are judged before those of a week; bundling,
  // the table's count limits and the national limits follow.
  for (const Finding& f : Check(Si("190000041", {{1, 1}}) + Si("190000042", {{7, 1}}) + Si("190000011", {{2, 1}}) +
                                Si("190000012", {{2, 1}}) + Si("190000051", {{4, 1}}) + Si("160000001", {{4, 1}}) +
                                Si("170000002", {{1, 1}, {2, 1}, {7, 1}}) + Si("170000005", {{1, 2}}) +
                                Si("170000102", {{1, 3}})))
    notes.push_back(U(f.Note));
  // Comparing the full list fixes the wording, the order and the number of notes. The special
  // condition of the first pair shows only as the words at the end of its note; the pair is still
  // reported.
  EXPECT_EQ(notes,
            (Lines{
                "背反（1日につき）: 190000011 と 190000012 は同じ日に併せて算定できません（2日）。背反区分1: 190000011 "
                "を算定します（特例条件あり）",
                "背反（1週間につき）: 190000041 と 190000042 は7日のうちに併せて算定できません（7日）。背反区分1: "
                "190000041 を算定します",
                "包括（1日につき）: 160000001 は 190000051 に包括されて算定できません（4日）",
                "算定回数の上限 1週 2回 を超えます: 1日から7日までに 3回",
                "算定回数の上限 6月 1回 を超えます: この月だけで 2回（前の月のレセプトは読んでいません）",
                "全国マスタの上限回数 2回 を超えます: この月 3回（上限回数に単位の定めがないため、月で数えました）。"
                "審査では上限回数まで算定されます",
            }));
}

TEST_F(PointTableRulesTest, EachRuleTurnsOffAndNoneRunsWithoutItsTables) {
  // Made to give exactly one finding per kind: the pair and the bundled item share day 5,
  // 170000003 is billed twice against the table's 1, and 170000101 twice against the national 1.
  const std::string lines = Si("190000001", {{5, 1}}) + Si("190000002", {{5, 1}}) + Si("190000051", {{5, 1}}) +
                            Si("160000001", {{5, 1}}) + Si("170000003", {{1, 2}}) + Si("170000101", {{1, 2}});
  const FindingKind kinds[] = {FindingKind::ExclusivePair, FindingKind::BundledItem, FindingKind::CountLimit,
                               FindingKind::CountLimitWarning};
  for (FindingKind kind : kinds) {
    SCOPED_TRACE(std::string(FindingKindName(kind)));
    EXPECT_EQ(Found(kind, lines).size(), 1u);
    // Enabled is indexed by the kind's own value. The switch is put back below before the next
    // kind is tried, so each kind is tested with the others on.
    settings_.Enabled[static_cast<std::size_t>(kind)] = false;
    EXPECT_TRUE(Found(kind, lines).empty());
    settings_.Enabled[static_cast<std::size_t>(kind)] = true;
  }
  // Through the receipt's whole check, with the national masters alone: only their count limit.
  const Receipt receipt = MakeReceipt(kRe, kHo + lines);
  // Without the table, 170000003 has no limit at all, as the national master lacks it, so the
  // error for it goes away and does not turn into a warning.
  settings_.ElectronicPointTable = nullptr;
  std::map<FindingKind, int> counts;
  // Other rules of CheckReceipt are counted too but not looked at. Asking the map for a kind that
  // never came up gives 0.
  for (const Finding& f : CheckReceipt(receipt, Masters{}, settings_)) ++counts[f.Kind];
  EXPECT_EQ(counts[FindingKind::ExclusivePair] + counts[FindingKind::BundledItem] + counts[FindingKind::CountLimit], 0);
  EXPECT_EQ(counts[FindingKind::CountLimitWarning], 1);  // 170000101 by its 上限回数; the master lacks 170000003
  // With only the national masters loaded, a kind runs exactly when it can work from either
  // source; the kinds that need the point table itself must report that they do not run.
  for (FindingKind kind : kinds) EXPECT_EQ(KindRuns(settings_, kind), NeedsPointTableOrNationalMasters(kind));
  settings_.National = nullptr;
  for (FindingKind kind : kinds) EXPECT_FALSE(KindRuns(settings_, kind));
  // With both sources gone, the settings must give as many findings as the default ones: missing
  // tables add no findings of their own.
  EXPECT_TRUE(CheckReceipt(receipt, Masters{}, settings_).size() == CheckReceipt(receipt, Masters{}).size());
}

TEST(PointTableLoad, FilesByTheirNumberAndTheRowsThatCannotBeRead) {
  TempDir dir;
  // The second row has a letter in its code and the third in its unit. Each is reported by line
  // and item and left out, while the good first row stays, so a bad row does not cost the whole
  // file.
  WriteSjis(dir / "01補助マスターテーブル.csv", BundlingRow("190000051", "1", "1001") +
                                                   BundlingRow("19000005x", "1", "1001") +
                                                   BundlingRow("190000052", "x", "1001"));
  // The name begins with 01, but its number goes on with another digit. Matching by prefix alone
  // would load this row as a bundling row; the same trap is set below with 03-10 against 03-1.
  WriteSjis(dir / "010other.csv", BundlingRow("190000099", "1", "1001"));  // not 01
  // The second row opens a quote and never closes it. It has to end as one unreadable item and
  // must not take the good row before it along.
  WriteSjis(dir / "02包括テーブル.csv", GroupRow("1001", "160000001") + "\"0\",\"1001\r\n");
  // 背反区分 goes from 1 to 3, so the 4 is refused, and a date of seven digits is refused as well. Of
  // the three rows only the middle one is left, which the checks on PairsOf rely on.
  WriteSjis(dir / "03-1背反.csv", PairRow("190000001", "190000002", "4") + PairRow("190000001", "190000002", "1") +
                                     PairRow("190000001", "190000003", "1", "0", "2024061"));
  WriteSjis(dir / "03-10背反.csv", PairRow("190000005", "190000006", "1"));  // not 03-1
  WriteSjis(dir / "03-2背反.csv", PairRow("190000001", "190000004", "1"));
  WriteSjis(dir / "05算定回数.csv", CountRow("170000001", "12a", "1") + CountRow("170000001", "121", "2", "2"));
  PointTable table;
  table.Load(dir.path(), S("点数表"));
  std::vector<std::string> problems;
  for (const FileError& p : table.Problems()) problems.push_back(U(Describe(p)));
  // Problems follow the order of the table numbers, with a missing file reported at its own place:
  // 03-3 and 03-4 come between the rows of 03-1 and those of 05. A missing table is named by the
  // label given to Load, a bad row by its file.
  EXPECT_EQ(problems, (Lines{
                          "01補助マスターテーブル.csv 2行目 2項目: 読めない項目です。この行は使いません",
                          "01補助マスターテーブル.csv 3行目 4項目: 読めない項目です。この行は使いません",
                          "02包括テーブル.csv 2行目 2項目: 読めない項目です。この行は使いません",
                          "03-1背反.csv 1行目 6項目: 読めない項目です。この行は使いません",
                          "03-1背反.csv 3行目 9項目: 読めない項目です。この行は使いません",
                          "点数表: 03-3 で始まる名前のファイルがありません。この表による確認はしません",
                          "点数表: 03-4 で始まる名前のファイルがありません。この表による確認はしません",
                          "05算定回数.csv 1行目 4項目: 読めない項目です。この行は使いません",
                          "05算定回数.csv 2行目 7項目: 読めない項目です。この行は使いません",
                      }));
  EXPECT_EQ(table.BundlingCount(), 1u);
  EXPECT_TRUE(table.BundlingOf(190000099).empty());
  EXPECT_EQ(table.GroupCount(), 1u);
  // Must be an ASSERT: the next line reads element 0, which would be out of bounds if the good row
  // had been dropped.
  ASSERT_EQ(table.PairsOf(PairPeriod::Day, 190000001).size(), 1u);
  EXPECT_EQ(table.PairsOf(PairPeriod::Day, 190000001)[0].Second, 190000002);
  EXPECT_TRUE(table.PairsOf(PairPeriod::Day, 190000005).empty());
  EXPECT_EQ(table.PairsOf(PairPeriod::Month, 190000001).size(), 1u);
  EXPECT_FALSE(table.HasPairs(PairPeriod::SameTime));
  EXPECT_TRUE(table.HasBundling());
  // True although both rows of the 05 file were refused: having the table depends on the file
  // being there, not on a usable row, so CountsOf can still be empty.
  EXPECT_TRUE(table.HasCounts());
  EXPECT_TRUE(table.CountsOf(170000001).empty());
  std::vector<std::string> files;
  for (const PointTableFile& f : table.Files()) files.push_back(std::string(f.Number) + " " + U(f.Name));
  EXPECT_EQ(files, (Lines{"01 01補助マスターテーブル.csv", "02 02包括テーブル.csv", "03-1 03-1背反.csv",
                          "03-2 03-2背反.csv", "05 05算定回数.csv"}));
}

TEST(PointTableLoad, QuilletIniNamesTheFolderAndTellsTheFilesInUse) {
  TempDir dir;
  WriteSjis(dir / "tensuhyo/03-2背反.csv", PairRow("190000001", "190000004", "1"));
  WriteSjis(dir / "quillet.ini", "point-table=tensuhyo\r\n");
  // The folder is written without a path and is found next to quillet.ini. One file is enough for
  // a table to be returned; the other numbers are reported and only their rules stay off.
  const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  ASSERT_NE(loaded.Settings.ElectronicPointTable, nullptr);
  std::vector<std::string> messages;
  for (const FileError& p : loaded.Problems) messages.push_back(U(Describe(p)));
  // Seven numbers are looked for (01, 02, 03-1 to 03-4 and 05) and one is present, which leaves
  // six messages. The file in use is told separately, in InUse.
  ASSERT_EQ(messages.size(), 6u);
  ASSERT_EQ(loaded.InUse.size(), 1u);
  EXPECT_EQ(U(Describe(loaded.InUse[0])), "tensuhyo: 電子点数表 03-2背反.csv を使います");
  EXPECT_EQ(messages[0], "tensuhyo: 01 で始まる名前のファイルがありません。この表による確認はしません");
  // A missing folder: said once, and the rules are off.
  WriteSjis(dir / "quillet.ini", "point-table=C:\\none\\\r\n");
  // No table is set at all here, in contrast to a folder with some files missing, so the user gets
  // one message about the folder and not one for each number.
  const LoadedCheckSettings none = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  EXPECT_EQ(none.Settings.ElectronicPointTable, nullptr);
  ASSERT_EQ(none.Problems.size(), 1u);
  EXPECT_EQ(U(Describe(none.Problems[0])),
            "C:\\none\\: point-table のフォルダがありません。電子点数表による確認はしません");
  WriteSjis(dir / "quillet.ini", "point-table=\r\n");
  // An empty value is a mistake in the settings file itself, so the message points to its line and
  // not to a folder.
  const LoadedCheckSettings empty = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  EXPECT_EQ(empty.Settings.ElectronicPointTable, nullptr);
  ASSERT_EQ(empty.Problems.size(), 1u);
  EXPECT_EQ(U(Describe(empty.Problems[0])),
            "quillet.ini 1行目: 「point-table=」にフォルダが書かれていません。電子点数表による確認はしません");
}

// The window judges with the table quillet.ini names: it says once which
// files it uses, and the finding marks its detail row with its note.
class PointTableShown : public ClinicTest {};

TEST_F(PointTableShown, TheWindowMarksTheRowAndSaysTheFilesOnce) {
  clinic_.Standard().Drugs(std::string(ClinicFixture::kDrugs) + "再診料,x73,112007410,0,0\r\n");
  // The download's Japanese name, made from UTF-8 on every system (a narrow
  // path is the code page's on Windows).
  WriteSjis(clinic_.Folder() / "tensuhyo" / std::filesystem::path(u8"03-1背反テーブル.csv"),
            PairRow("111000110", "112007410", "1"));
  clinic_.File("quillet.ini", "point-table=tensuhyo\r\n");
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nHO,06131239,,1,1,361,,,,,,0,\r\n"
                "SY,5319009,20240101,1,,,01,\r\n" + Si("111000110", {{1, 1}}) + Si("112007410", {{1, 1}}));
  // The settings, the table and the claim all have to be written before this, because the model
  // works from the files it finds in the clinic's folder.
  Form1Model& m = Start();
  // Said in the status line, not in a box: each table missing beside the one in use is.
  const std::vector<std::string> messages = Messages();
  // The missing tables are gathered in a single box, which must not mention the file in use; that
  // belongs to the status line.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].find("を使います"), std::string::npos) << messages[0];
  EXPECT_NE(U(m.Snapshot().TablesInUseNote).find("tensuhyo: 電子点数表 03-1背反テーブル.csv を使います"), std::string::npos);
  m.ShowReceiptAt(0, 0, 0);
  // Snapshot returns the state at the moment of the call, so it has to be taken after the receipt
  // is shown. The two SI lines are detail rows 1 and 2.
  const Form1Snapshot shown = m.Snapshot();
  EXPECT_EQ(shown.DetailMarks[1], RowMark::None);  // 初診料, the one kept
  // The table's row keeps the first code, so the mark and the note go to the second one, just as
  // the finding does in the rule tests.
  EXPECT_EQ(shown.DetailMarks[2], RowMark::Uncoded);
  EXPECT_NE(U(shown.DetailNotes[2]).find("背反（1日につき）: 111000110 と 112007410"), std::string::npos)
      << U(shown.DetailNotes[2]);
}

// With earlier-claims= as well, the window's row of a limit of two months
// counts the month before and its note names the months.
TEST_F(PointTableShown, TheWindowCountsTheEarlierMonthsOfALongerLimit) {
  clinic_.Standard().Drugs(std::string(ClinicFixture::kDrugs) + "再診料,x73,112007410,0,0\r\n");
  clinic_.File("tensuhyo/05算定回数テーブル.csv", CountRow("112007410", "143", "1"));
  // The folder 2610 holds the claims of October, which are the treatments of September. Name,
  // birth date and chart number are those of the claim below, so both receipts count as the same
  // patient.
  clinic_.File("claims/2610/jcsvs.uke", "IR,1,13,1,1234567,,クリニック,202610,00,\r\n"
                                        "RE,1,1112,202609,山田　太郎,1,19600101,70,,,,,,1001,\r\n" + kHo +
                                            Si("112007410", {{20, 1}}) + "GO,1,100,99\r\n");
  clinic_.File("quillet.ini", "point-table=tensuhyo\r\nearlier-claims=claims\r\n");
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nHO,06131239,,1,1,361,,,,,,0,\r\n"
                "SY,5319009,20240101,1,,,01,\r\n" + Si("112007410", {{1, 1}}));
  Form1Model& m = Start();
  m.ShowReceiptAt(0, 0, 0);
  const Form1Snapshot shown = m.Snapshot();
  // Neither month exceeds the limit alone: one billing on 20 September and one on 1 October make 2
  // against 1 in two months. The mark therefore appears only if the window hands the earlier
  // months to the check.
  EXPECT_EQ(shown.DetailMarks[1], RowMark::Uncoded);
  EXPECT_NE(U(shown.DetailNotes[1]).find("算定回数の上限 2月 1回 を超えます: 2026/09～2026/10 に 2回（うちこの月 1回）"),
            std::string::npos)
      << U(shown.DetailNotes[1]);
}

// The real outpatient claim file against the payers' full masters of 2024:
// the count limits their procedure master's 上限回数 gives without the table.
TEST(PointTableRulesRealData, TheNationalMastersLimitsOnTheRealClaimFile) {
  const std::filesystem::path masters = FullNationalMastersDir(SharedData());
  const std::filesystem::path claims = RealClaimFile(SharedData());
  // With an error_code the file system calls return false for a missing path and do not throw, so
  // a machine without the data skips the test.
  std::error_code ec;
  if (!std::filesystem::is_directory(masters, ec) || !std::filesystem::is_regular_file(claims, ec))
    GTEST_SKIP() << "real data not found under " << SharedData()
                 << " (national-masters-full-2024/ and real-claims/RECEIPTC_GAIRAI_SAMPLE.UKE)";
  auto national = std::make_shared<NationalMasters>();
  national->Load(masters, "national-masters-full-2024");
  CheckSettings settings;
  settings.National = national;
  ClaimFile file;
  ASSERT_TRUE(file.Open(claims));
  std::map<std::string, Lines> found;
  const Status checked = CheckEveryReceipt(file, Masters{}, [&](const Receipt&, const std::vector<Finding>& findings) {
    // Only the rules that depend on the table or the national masters are collected. The real file
    // may well bring findings of other kinds, and those must not decide this test.
    for (const Finding& f : findings)
      if (NeedsPointTableOrNationalMasters(f.Kind) || NeedsPointTable(f.Kind))
        found[std::string(FindingKindName(f.Kind))].push_back(std::to_string(f.Line) + " " + f.Code + " " + U(f.Note));
    return true;
  }, nullptr, settings);
  ASSERT_TRUE(checked);
  // てんかん指導料 and 生化学的検査（１）判断料, each at most once a month (上限回数 1, the
  // payer bills the limit: column 37 = 1), each billed on two days of October.
  const std::string tail = "回（上限回数に単位の定めがないため、月で数えました）。審査では上限回数まで算定されます";
  // A kind without findings gets no key in the map, so this also states that no exclusive pair,
  // bundled item or plain count limit was reported without the point table.
  EXPECT_EQ(found, (std::map<std::string, Lines>{
                       {"count-limit-warning",
                        {"96 113002850 全国マスタの上限回数 1回 を超えます: この月 2" + tail,
                         "225 160061910 全国マスタの上限回数 1回 を超えます: この月 2" + tail}},
                   }));
}

}  // namespace
}  // namespace quillet::test
