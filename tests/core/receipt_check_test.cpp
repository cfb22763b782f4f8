// The checks of one receipt: one table of cases per finding kind, each case
// naming the row and the line its findings concern.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "check/file_check.hpp"
#include "check/finding_place.hpp"
#include "check/points_total.hpp"
#include "check/receipt_check.hpp"
#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

// One row of a test table. The findings are compared as a whole vector, so an extra, missing or
// reordered finding fails the case, and an empty list asserts that nothing is reported.
struct Case {
  const char* name;
  std::string lines;  // after the RE line (line 1); UTF-8, CR LF
  // An empty code leaves two spaces in a row, as in "unknown-code SI  1 2". Tests that run their
  // own loop use another layout: PayerLines drops the row and appends the note, and the donor test
  // appends "donor" and the note.
  std::vector<std::string> findings;  // "kind record code row line"
};

class ReceiptCheckTest : public ClinicTest {
 protected:
  // Standard() has to come before the loads, which read from the work directory it prepares. A
  // failed ASSERT here ends SetUp, and googletest then skips the test body, so no check runs on
  // half-loaded masters.
  void SetUp() override {
    clinic_.Standard();
    const auto work = clinic_ / "work";
    ASSERT_TRUE(drugs_.Load(work / "yak.csv"));
    ASSERT_TRUE(indications_.Load(work / "drdi.csv", DrugDiseaseTable::Key::DrugCode));
    ASSERT_TRUE(diseases_.Load(work / "diag.ref"));
    ASSERT_TRUE(comments_.Load(work / "comment.yak"));
    // Holds pointers to the fixture's own members, not copies. A test may therefore load a table
    // again and the next check sees the new rows without masters_ being rebuilt.
    masters_ = {&drugs_, &indications_, &diseases_, &comments_};
  }

  static Receipt Make(const std::string& utf8Lines) {
    return MakeReceipt("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,", utf8Lines);
  }

  std::vector<std::string> Check(const std::string& utf8Lines, FindingKind only) const {
    std::vector<std::string> out;
    const Receipt receipt = Make(utf8Lines);
    const ReceiptLayout layout(receipt);
    for (const Finding& f : CheckReceipt(receipt, masters_)) {
      if (f.Kind != only) continue;
      const FindingPlace at = PlaceOf(layout, f);
      out.push_back(std::string(FindingKindName(f.Kind)) + " " + f.Record + " " + U(f.Code) + " " +
                    std::to_string(at.Row) + " " + std::to_string(f.Line));
      if (at.Grid == LayoutGrid::Totals && f.Kind == FindingKind::PointsTotal)
        out.back() += (f.Name.empty() ? "" : " " + U(f.Name)) + " claimed " + U(f.Claimed) + " computed " +
                      std::to_string(f.Computed);
    }
    return out;
  }

  // EXPECT, not ASSERT, lets the remaining cases run after a failure. The trace lasts for one pass
  // of the loop and puts the case's name into the failure message.
  void RunTable(const std::vector<Case>& cases, FindingKind kind) const {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Check(c.lines, kind), c.findings);
    }
  }

  DrugMaster drugs_;
  DrugDiseaseTable indications_;
  DiseaseMaster diseases_;
  CommentMaster comments_;
  Masters masters_;
};

// An empty code field is reported, but a line that ends before the field is not, and a CO line may
// leave its code empty. For the body-site comment the finding carries the text data instead of the
// comment's own code, because it is the text that the master lacks.
TEST_F(ReceiptCheckTest, UnknownCodes) {
  RunTable(
      {
          {"known codes", "SI,11,1,111000110,,288,1,\r\nIY,21,1,610463147,3,10,1,\r\n", {}},
          {"a drug the master lacks", "SI,11,1,111000110,,288,1,\r\nIY,21,1,629999999,3,10,1,\r\n",
           {"unknown-code IY 629999999 2 3"}},
          {"procedure and material", "SI,11,1,119999999,,288,1,\r\nTO,40,1,799999999,2,100,1,001,\r\n",
           {"unknown-code SI 119999999 1 2", "unknown-code TO 799999999 2 3"}},
          {"an empty code is unknown, a missing one is no code",
           "SI,11,1,,,288,1,\r\nSI,11,1\r\n", {"unknown-code SI  1 2"}},
          {"a comment code the master lacks", "CO,21,1,859999999,ABC\r\nCO,21,1,850100001,ABC\r\n",
           {"unknown-code CO 859999999 1 2"}},
          {"a comment without a code", "CO,21,1,,ABC\r\n", {}},
          {"the comment a detail line continues as, on the row after it",
           "IY,21,1,610463147,859999999,ABC,1,\r\nSI,11,1,111000110,,288,1,850100003,\r\n",
           {"unknown-code CO 859999999 2 2"}},
          {"a body-site code the master lacks names the text data",
           "CO,80,1,890000001,２０５６９９９９\r\nCO,80,1,890000001,２０５６２００１\r\n",
           {"unknown-code CO ２０５６９９９９ 1 2"}},
      },
      FindingKind::UnknownCode);
}

// The modifier field is cut into groups of four bytes, and each group is looked up by itself.
// 999920569998 gives 9999, 2056 and 9998, of which 2056 is known, so two findings come out in that
// order. With 205699 the two bytes left over are looked up as "99", while the single byte left
// over from 20569 is dropped. The rows here number the SY lines.
TEST_F(ReceiptCheckTest, UnknownDiseases) {
  RunTable(
      {
          {"known disease and modifiers", "SY,8833421,20240401,1,20562001,,01,\r\n", {}},
          {"an unknown disease", "SY,8833421,20240401,1,,,01,\r\nSY,9999999,20240401,1,,,,\r\n",
           {"unknown-disease SY 9999999 2 3"}},
          {"each unknown modifier of a known disease", "SY,8833421,20240401,1,999920569998,,,\r\n",
           {"unknown-disease SY 9999 1 2", "unknown-disease SY 9998 1 2"}},
          {"an uncoded disease with its text", "SY,0000999,20240401,1,,高血圧の疑い,,\r\n",
           {"unknown-disease SY 0000999 1 2"}},
          {"a 6-byte modifier field gives a short second group", "SY,8833421,20240401,1,205699,,,\r\n",
           {"unknown-disease SY 99 1 2"}},
          {"a 5-byte modifier field has one group", "SY,8833421,20240401,1,20569,,,\r\n", {}},
          {"an empty code closed by a comma", "SY,,20240401,1,,,,\r\n", {"unknown-disease SY  1 2"}},
      },
      FindingKind::UnknownDisease);
}

TEST_F(ReceiptCheckTest, DrugsAgainstTheReceiptsDiseases) {
  // 610463147 is indicated for 8833421; 620098801 for 7243003 and
  // contraindicated with 5319009; 620000001 indicated for 5319009 (slot 2) and
  // contraindicated with 8833421.
  const std::vector<Case> cases = {
      {"indicated", "SY,8833421,20240401,1,,,,\r\nIY,21,1,610463147,1,10,1,\r\n", {}},
      {"no disease indicates it", "SY,7243003,20240401,1,,,,\r\nIY,21,1,610463147,1,10,1,\r\n",
       {"not-indicated IY 610463147 1 3"}},
      {"a receipt without coded diseases", "SY,9999999,20240401,1,,,,\r\nIY,21,1,610463147,1,10,1,\r\n",
       {"not-indicated IY 610463147 1 3"}},
      {"contraindicated", "SY,5319009,20240401,1,,,,\r\nSI,11,1,111000110,,288,1,\r\nIY,21,1,620098801,1,10,1,\r\n",
       {"contraindicated IY 620098801 2 4"}},
      {"the first disease decides: indicated before contraindicated",
       "SY,5319009,20240401,1,,,,\r\nSY,8833421,20240401,1,,,,\r\nIY,21,1,620000001,1,10,1,\r\n", {}},
      {"the first disease decides: contraindicated before indicated",
       "SY,8833421,20240401,1,,,,\r\nSY,5319009,20240401,1,,,,\r\nIY,21,1,620000001,1,10,1,\r\n",
       {"contraindicated IY 620000001 1 4"}},
      {"a disease listed after the drug counts too", "IY,21,1,610463147,1,10,1,\r\nSY,8833421,20240401,1,,,,\r\n", {}},
      {"a drug the drug-disease master lacks", "IY,21,1,620000099,1,10,1,\r\n", {}},
      {"procedures are not judged", "SY,7243003,20240401,1,,,,\r\nSI,21,1,610463147,1,10,1,\r\n", {}},
  };
  // Check keeps one kind at a time, so each case is checked twice and the results are joined. The
  // not-indicated findings come first whatever their lines, and a case that expects both kinds has
  // to list them in that order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> both = Check(c.lines, FindingKind::NotIndicated);
    for (auto& f : Check(c.lines, FindingKind::Contraindicated)) both.push_back(f);
    EXPECT_EQ(both, c.findings);
  }
}

TEST_F(ReceiptCheckTest, DrugFindingsCarryTheDiseasesTheClickNames) {
  // The count field is left empty on both drug lines. It then agrees with the missing days and
  // bills no points, so neither a day-count nor a points-total finding joins the two drug findings
  // that are counted next.
  const auto findings = CheckReceipt(Make("SY,5319009,20240401,1,,,,\r\nIY,21,1,620098801,1,10,,\r\n"
                                          "IY,21,1,610463147,1,10,,\r\n"),
                                     masters_);
  // Has to be an ASSERT, since the lines below index the first two findings.
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(U(findings[0].Name), "ロキソプロフェン錠");
  std::vector<std::string> names;
  // What DiseaseCodes holds depends on the kind. For a contraindicated drug it is the receipt's
  // disease that rules the drug out, here 5319009. For one that is not indicated it is the
  // diseases the drug is meant for, here 8833421, which the receipt does not have.
  for (const auto& n : DiseaseNamesOf(findings[0].Kind, findings[0].DiseaseCodes, &diseases_)) names.push_back(U(n));
  EXPECT_EQ(names, (std::vector<std::string>{"胃潰瘍"}));
  names.clear();
  for (const auto& n : DiseaseNamesOf(findings[1].Kind, findings[1].DiseaseCodes, &diseases_)) names.push_back(U(n));
  EXPECT_EQ(names, (std::vector<std::string>{"本態性高血圧症"}));
}

// A disease code is seven characters whatever its first digit: the national
// master has several hundred that begin with 0, and the drug-disease table
// holds them as numbers (0703002 as 703002).
TEST_F(ReceiptCheckTest, DiseaseCodesWithALeadingZeroAreNamedLikeAnyOther) {
  // Replaces the two standard tables for this test. The empty fields in the second row matter:
  // they move 0703002 out of the indicated diseases and into the contraindicated ones.
  clinic_.DrugDiseases(
             "610463147,アムロジピン錠５ｍｇ,0703002,8833421\r\n"
             "620098801,ロキソプロフェン錠,7243003,,,,,,,,,,0703002\r\n")
      .Diseases(
          "%disease names\r\n"
          "本態性高血圧症                   8833421\r\n"
          "腰痛症                           7243003\r\n"
          "ウイルス性肝炎                   0703002\r\n");
  // Loaded into the same objects that masters_ points to, so the checks below work with the new
  // rows.
  ASSERT_TRUE(indications_.Load(clinic_ / "work/drdi.csv", DrugDiseaseTable::Key::DrugCode));
  ASSERT_TRUE(diseases_.Load(clinic_ / "work/diag.ref"));
  // The number is padded with zeros to seven digits, giving the text under which the disease
  // master lists the name; "703002" would not match it. Zero is the exception and stays a single
  // digit.
  EXPECT_EQ(DiseaseCodeText(703002), "0703002");
  EXPECT_EQ(DiseaseCodeText(0), "0");

  const auto names = [&](const Finding& f) {
    std::vector<std::string> out;
    for (const auto& n : DiseaseNamesOf(f.Kind, f.DiseaseCodes, &diseases_)) out.push_back(U(n));
    return out;
  };
  // The leading-zero disease contraindicates the second drug and indicates the first.
  auto findings = CheckReceipt(Make("SY,0703002,20240401,1,,,,\r\nIY,21,1,620098801,1,10,,\r\n"
                                    "IY,21,1,610463147,1,10,,\r\n"),
                               masters_);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Kind, FindingKind::Contraindicated);
  EXPECT_EQ(names(findings[0]), (std::vector<std::string>{"ウイルス性肝炎"}));
  // A drug without its indicated disease lists both of them, the leading-zero one first.
  findings = CheckReceipt(Make("SY,7243003,20240401,1,,,,\r\nIY,21,1,610463147,1,10,,\r\n"), masters_);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(names(findings[0]), (std::vector<std::string>{"ウイルス性肝炎", "本態性高血圧症"}));
}

// A detail line from its fields 1-7, with the given day counts from day 1 on.
std::string WithDays(const std::string& fields1to7, const std::vector<std::string>& days) {
  const int firstDay = FirstDayField(ClaimRecord(fields1to7, 1));
  std::string line = fields1to7 + ",";
  for (int n = 8; n < firstDay; ++n) line += ",";
  for (const std::string& d : days) line += d + ",";
  return line + "\r\n";
}

TEST_F(ReceiptCheckTest, DayCounts) {
  const std::vector<std::string> fourteenOnes(14, "1");
  std::vector<std::string> oneTwo = fourteenOnes;
  // Raises the third day only: thirteen ones and a 2 add up to 15, against a count of 14.
  oneTwo[2] = "2";
  RunTable(
      {
          {"14 days of 1 for a count of 14", WithDays("SI,11,1,111000110,,288,14", fourteenOnes), {}},
          {"one day of 2 makes 15", WithDays("SI,11,1,111000110,,288,14", oneTwo), {"day-count SI 111000110 1 2"}},
          {"empty count and no days add up", "IY,21,1,610463147,1,,,\r\n", {}},
          {"an empty count with days does not", WithDays("IY,21,1,610463147,1,,", {"", "1"}),
           {"day-count IY 610463147 1 2"}},
          {"a count with a leading zero is its number", WithDays("SI,11,1,111000110,,288,07", {"7"}), {}},
          {"day counts of 31 days", WithDays("SI,11,1,111000110,,288,31", std::vector<std::string>(31, "1")), {}},
          {"material days start at field 18", WithDays("TO,40,1,700000001,2,100,2", {"1", "", "1"}), {}},
          {"material days are not read from field 14", "TO,40,1,700000001,2,100,2,001,,,,,,2,,,,,\r\n",
           {"day-count TO 700000001 1 2"}},
          {"a day that is no number", WithDays("SI,11,1,111000110,,288,1", {"a"}), {"day-count SI 111000110 1 2"}},
          {"a count that is no number", WithDays("SI,11,1,111000110,,288,x", {}), {"day-count SI 111000110 1 2"}},
          {"a day of more than twelve digits", WithDays("SI,11,1,111000110,,288,1", {"0000000000001"}),
           {"day-count SI 111000110 1 2"}},
          {"twelve digits are still a day", WithDays("SI,11,1,111000110,,288,1", {"000000000001"}), {}},
          {"a comment row is never counted", "CO,21,1,850100001,1234\r\n", {}},
          {"rows after a continuing comment",
           "IY,21,1,610463147,850100001,ABC,,\r\n" + WithDays("SI,11,1,111000110,,288,2", {"1"}),
           {"day-count SI 111000110 3 3"}},
      },
      FindingKind::DayCount);
}

// Lines are billed to payers by their burden category: "HO ... 2" is the
// insurance on line 2, "KO ... 3" the first public expense on line 3, and so on.
TEST_F(ReceiptCheckTest, PointsTotals) {
  const std::string hoKo = "HO,06131234,,1,2,$HO,\r\nKO,54136015,0123456,,2,$KO,\r\n";
  auto with = [](std::string lines, const std::string& ho, const std::string& ko = "") {
    if (auto at = lines.find("$HO"); at != std::string::npos) lines.replace(at, 3, ho);
    if (auto at = lines.find("$KO"); at != std::string::npos) lines.replace(at, 3, ko);
    return lines;
  };
  const std::string mixed =  // 288 for the insurance alone, 2 x 10 for both
      "SI,11,1,111000110,,288,1\r\nIY,21,2,610463147,1,10,2\r\n";
  RunTable(
      {
          {"insurance alone", "HO,06131234,,1,1,308,\r\nSI,11,1,111000110,,288,1\r\nIY,21,1,610463147,1,10,2\r\n",
           {}},
          {"insurance and one public expense", with(hoKo + mixed, "308", "20"), {}},
          {"public expense alone", "KO,12131015,1234567,,1,308,\r\nSI,11,5,111000110,,288,1\r\nIY,21,5,610463147,1,10,2\r\n",
           {}},
          {"two public expenses, each line to some of the three payers",
           "HO,06131234,,1,2,373,\r\nKO,54136015,0123456,,2,298,\r\nKO,80136019,9876543,,2,398,\r\n"
           "SI,11,4,111000110,,288,1\r\nSI,12,3,112007410,,75,1\r\nIY,21,2,610463147,1,10,1\r\n"
           "SI,13,6,113001810,,35,1\r\nIY,21,7,620004387,1,1,0\r\n",
           {}},
          {"lines without points inside a group bill nothing by themselves",
           "HO,06131234,,1,1,80,\r\nIY,21,1,610463147,1,,2\r\nIY,,1,620004387,2,,\r\nIY,,1,620098801,1,40,2\r\n", {}},
          {"a wrong insurance total", with(hoKo + mixed, "300", "20"),
           {"points-total HO 06131234 1 2 claimed 300 computed 308"}},
          {"a wrong public-expense total", with(hoKo + mixed, "308", "308"),
           {"points-total KO 54136015 2 3 claimed 308 computed 20"}},
          {"the third and the fourth public expense",
           "KO,10,,,1,5,\r\nKO,20,,,1,4,\r\nKO,30,,,1,7,\r\nKO,40,,,1,6,\r\n"
           "SI,11,B,111000110,,1,1\r\nSI,11,C,111000110,,2,1\r\nSI,11,Z,111000110,,3,1\r\n"
           "SI,11,H,111000110,,2,1\r\nSI,11,Z,111000110,,1,1\r\nSI,11,8,111000110,,100,1\r\n",
           {"points-total KO 10 2 2 claimed 5 computed 6"}},
          {"meals (category 97, in yen) are billed apart, their group too",
           "HO,06131234,,1,1,100,\r\nSI,97,1,197000470,,640,3\r\nSI,,1,197000570,,76,3\r\nSI,11,1,111000110,,100,1\r\n",
           {}},
          {"a comment line carries the category on",
           "HO,06131234,,1,1,20,\r\nCO,97,1,810000001,ABC\r\nSI,,1,197000470,,640,3\r\nIY,21,1,610463147,1,10,2\r\n",
           {}},
          {"a line whose burden category is unknown bills no payer",
           "HO,06131234,,1,1,298,\r\nSI,11,1,111000110,,288,1\r\nIY,21,,610463147,1,10,1\r\nIY,21,z,610463147,1,10,1\r\n",
           {"points-total HO 06131234 1 2 claimed 298 computed 288"}},
          {"points or a count that is no number bill nothing",
           "HO,06131234,,1,1,298,\r\nSI,11,1,111000110,,288,1\r\nIY,21,1,610463147,1,１０,1\r\nIY,21,1,610463147,1,10,x\r\n",
           {"points-total HO 06131234 1 2 claimed 298 computed 288"}},
          {"a claimed total that is no number never adds up",
           "HO,06131234,,1,1,２８８,\r\nSI,11,1,111000110,,288,1\r\n",
           {"points-total HO 06131234 1 2 claimed ２８８ computed 288"}},
          {"an empty claimed total adds up only to nothing", "HO,06131234,,1,1,,\r\nKO,54136015,,,1,,\r\nSI,11,1,111000110,,288,1\r\n",
           {"points-total HO 06131234 1 2 claimed  computed 288"}},
          {"a fifth public expense has no burden category: it is not compared",
           "KO,10,,,1,0,\r\nKO,20,,,1,0,\r\nKO,30,,,1,0,\r\nKO,40,,,1,0,\r\nKO,50,,,1,7,\r\n", {}},
          {"a total wider than the field is still read as a number",
           "HO,06131234,,1,1,1234567890,\r\nSI,11,1,111000110,,123456789,10\r\n", {}},
          {"points billed to an insurance the receipt has no HO line for",
           "KO,12131015,1234567,,1,298,\r\nSI,11,5,111000110,,288,1\r\nIY,21,1,610463147,1,10,1\r\n"
           "SI,12,2,112007410,,75,2\r\n",
           {"points-total KO 12131015 2 2 claimed 298 computed 438",
            "points-total IY 610463147 1 4 保険（HOなし） claimed  computed 160"}},
          {"points billed to a second public expense the receipt has no KO line for",
           "HO,06131234,,1,1,288,\r\nKO,54136015,,,1,0,\r\nSI,11,1,111000110,,288,1\r\nSI,13,6,113001810,,35,2\r\n",
           {"points-total SI 113001810 3 5 公費２（KOなし） claimed  computed 70"}},
      },
      FindingKind::PointsTotal);
}

// A second HO, or a KO that repeats an earlier one, is no payer of its own: a
// payer-line finding on it, and the totals check leaves it out (a repeated
// pair claiming the same total would else read as a second public expense
// billed nothing).
TEST_F(ReceiptCheckTest, PayerLines) {
  const std::string lines = "SI,11,2,111000110,,288,1\r\n";  // 288 to the insurance and the first public expense
  const std::vector<Case> cases = {
      {"one HO and one KO", "HO,06131234,,1,1,288,\r\nKO,54136015,0123456,,1,288,\r\n" + lines, {}},
      {"a repeated HO and KO pair",
       "HO,06131234,,1,1,288,\r\nKO,54136015,0123456,,1,288,\r\nHO,06131234,,1,1,288,\r\nKO,54136015,0123456,,1,288,\r\n" +
           lines,
       {"payer-line HO 06131234 4 2行目のHOの繰り返し", "payer-line KO 54136015 5 3行目のKOの繰り返し"}},
      // A public expense no line bills is still a payer: its totals are checked.
      {"a second KO of its own that no line bills",
       "HO,06131234,,1,1,288,\r\nKO,54136015,0123456,,1,288,\r\nKO,80136019,9876543,,1,0,\r\n" + lines, {}},
      {"the same payer with another recipient is no repeat",
       "HO,06131234,,1,1,288,\r\nKO,54136015,0123456,,1,288,\r\nKO,54136015,7654321,,1,0,\r\n" + lines, {}},
      {"a second public expense billed by a line further down",
       "HO,06131234,,1,1,288,\r\nKO,54136015,0123456,,1,0,\r\nKO,80136019,9876543,,1,288,\r\nSI,11,3,111000110,,288,1\r\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> found;
    for (const Finding& f : CheckReceipt(Make(c.lines), masters_)) {
      EXPECT_NE(f.Kind, FindingKind::PointsTotal) << U(f.Code);  // the repeated lines are not compared
      if (f.Kind == FindingKind::PayerLine)
        found.push_back(std::string(FindingKindName(f.Kind)) + " " + f.Record + " " + U(f.Code) + " " +
                        std::to_string(f.Line) + " " + U(f.Note));
    }
    EXPECT_EQ(found, c.findings);
  }
}

// A transplant recipient's receipt carries the organ donor's part after its
// own lines (TI, TR, TS, then the donor's SY, SI, IY lines). The recipient's
// lines add up to the HO line and the donor's to the TS line; each drug is
// judged against its own patient's diseases: the recipient has hypertension
// (8833421), the donor lumbago (7243003), and each patient gets one drug
// indicated for the other's disease only.
const std::string kRecipient =
    "HO,06131239,,1,1,298,\r\n"                        // 2
    "SY,8833421,20260901,1,,,,\r\n"                   // 3
    "SI,11,1,111000110,,288,1,,,,,,,1\r\n"            // 4, row 1, day 1
    "IY,21,1,620098801,1,10,1,,,,,,,1\r\n";           // 5, row 2: lumbago only
// Both arguments are whole lines with their CR LF, or empty to leave the line out. Without the TS
// the lines after it move up by one but keep their rows, as TS takes no row; without the SY the
// rows move up too. The details bill 50 + 10 + 0 = 60 points, all on day 2, so a TS of one day and
// 60 points agrees with them.
std::string DonorPartLines(const std::string& ts, const std::string& sy) {
  return "TI,1,1,13,1,1399999,,提供病院,,\r\n"        // 6, row 3: the heading
         "TR,1,1992,202610,,1,19700101,,,,,,,2001,,,,\r\n"  // 7
         + ts +                                         // 8
         sy +                                           // 9, row 4
         "SI,11,1,111000110,,50,1,,,,,,,,1\r\n"          // 10, row 5, day 2
         "IY,21,1,620098801,1,10,1,,,,,,,,1\r\n"         // 11, row 6: indicated for the donor
         "IY,21,1,610463147,1,0,1,,,,,,,,1\r\n";         // 12, row 7: hypertension only
}

TEST_F(ReceiptCheckTest, TheOrganDonorsPartIsCheckedOnItsOwn) {
  const std::string lumbago = "SY,7243003,20261001,1,,,,\r\n";
  const std::vector<Case> cases = {
      {"both parts add up", kRecipient + DonorPartLines("TS,1,60,,\r\n", lumbago),
       {"not-indicated IY 620098801 2 5", "not-indicated IY 610463147 7 12 donor"}},
      {"the TS claims other points and days",
       kRecipient + DonorPartLines("TS,2,70,,\r\n", lumbago),
       {"not-indicated IY 620098801 2 5", "points-total TS  3 8 donor 臓器提供者分の合計 70点、明細の合計 60点",
        "visit-days TS  3 8 donor 臓器提供者分の実日数 2日、明細の実日数 1日", "not-indicated IY 610463147 7 12 donor"}},
      {"a donor part without its TS", kRecipient + DonorPartLines("", lumbago),
       {"not-indicated IY 620098801 2 5", "points-total TI  3 6 donor 臓器提供者分の請求（TS）がありません、明細の合計 60点",
        "not-indicated IY 610463147 7 11 donor"}},
      {"a donor's disease the master lacks",
       kRecipient + DonorPartLines("TS,1,60,,\r\n", "SY,7249999,20261001,1,,,,\r\n"),
       {"not-indicated IY 620098801 2 5", "unknown-disease SY 7249999 4 9 donor",
        "not-indicated IY 620098801 6 11 donor", "not-indicated IY 610463147 7 12 donor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> found;
    const Receipt receipt = Make(c.lines);
    const ReceiptLayout layout(receipt);
    for (const Finding& f : CheckReceipt(receipt, masters_))
      found.push_back(std::string(FindingKindName(f.Kind)) + " " + f.Record + " " + U(f.Code) + " " +
                      std::to_string(PlaceOf(layout, f).Row) + " " + std::to_string(f.Line) + (f.Donor ? " donor" : "") +
                      (f.Note.empty() ? "" : " " + U(f.Note)));
    EXPECT_EQ(found, c.findings);
  }
}

// A master that could not be loaded makes none of the findings that would
// need it: without yak.csv no line's code is unknown, without diag.ref no
// disease or modifier is and no drug lacks its indicated disease (the coded
// diseases are diag.ref's), without comment.yak no comment code is unknown
// (a body-site code still is, by diag.ref); the other masters' findings stay.
TEST_F(ReceiptCheckTest, AMissingMasterMakesNoFindingItWouldHaveToKnow) {
  const Receipt receipt = Make(
      "SY,1234567,20240101,1,,,,\r\n"      // a disease diag.ref lacks
      "SY,7243003,20240101,1,9999,,,\r\n"  // a known one with a modifier it lacks
      "SI,11,1,111999999,,288,1,\r\n"      // a procedure yak.csv lacks
      "IY,21,1,610463147,1,10,1,\r\n"      // a drug whose indicated disease is not on the receipt
      "CO,11,1,859999999,,\r\n"            // a comment comment.yak lacks
      "CO,11,1,890000001,９９９９,\r\n");  // a body-site code diag.ref lacks
  struct MissingCase {
    const char* missing;
    Masters masters;
    std::vector<std::string> found;  // "kind line"
  };
  const MissingCase cases[] = {
      {"none", masters_,
       {"unknown-disease 2", "unknown-disease 3", "unknown-code 4", "not-indicated 5", "unknown-code 6", "unknown-code 7"}},
      {"yak.csv", {nullptr, &indications_, &diseases_, &comments_},
       {"unknown-disease 2", "unknown-disease 3", "unknown-code 6", "unknown-code 7"}},
      {"drdi.csv", {&drugs_, nullptr, &diseases_, &comments_},
       {"unknown-disease 2", "unknown-disease 3", "unknown-code 4", "unknown-code 6", "unknown-code 7"}},
      {"diag.ref", {&drugs_, &indications_, nullptr, &comments_}, {"unknown-code 4", "unknown-code 6"}},
      {"comment.yak", {&drugs_, &indications_, &diseases_, nullptr},
       {"unknown-disease 2", "unknown-disease 3", "unknown-code 4", "not-indicated 5", "unknown-code 7"}},
      {"all", {}, {}},
  };
  for (const MissingCase& c : cases) {
    std::vector<std::string> found;
    for (const Finding& f : CheckReceipt(receipt, c.masters))
      if (f.Kind == FindingKind::UnknownCode || f.Kind == FindingKind::UnknownDisease ||
          f.Kind == FindingKind::NotIndicated || f.Kind == FindingKind::Contraindicated)
        found.push_back(std::string(FindingKindName(f.Kind)) + " " + std::to_string(f.Line));
    EXPECT_EQ(found, c.found) << c.missing;
  }
}

TEST_F(ReceiptCheckTest, TheDonorsLinesAreNotTheRecipients) {
  const Receipt r = Make(kRecipient + DonorPartLines("TS,1,60,,\r\n", "SY,7243003,20261001,1,,,,\r\n"));
  EXPECT_EQ(r.SY().size(), 1u);
  EXPECT_EQ(r.Details().size(), 2u);
  ASSERT_EQ(r.Donors().size(), 1u);
  const DonorPart& donor = r.Donors().front();
  EXPECT_EQ(donor.Head, donor.TI);
  ASSERT_TRUE(donor.TR && donor.TS);
  EXPECT_EQ(donor.TS->LineNumber(), 8);
  EXPECT_EQ(donor.SY.size(), 1u);
  EXPECT_EQ(donor.Details.size(), 3u);
  EXPECT_EQ(U(DonorHeading(donor)), "＜臓器提供者分＞実日数1日 合計60点 腎提供者 提供病院");
  EXPECT_EQ(JudgeReceipt(r, masters_).CodedDiseases, (std::vector<std::int32_t>{8833421}));
  // The rows of the receipt's layout: the heading and the donor's disease
  // stand before the donor's detail rows.
  std::vector<std::string> rows;
  const ReceiptLayout layout(r);
  for (const DetailRow& row : layout.DetailRows())
    rows.push_back(std::to_string(row.Row) + std::string(row.Record->Kind()));
  EXPECT_EQ(rows, (std::vector<std::string>{"1SI", "2IY", "3TI", "4SY", "5SI", "6IY", "7IY"}));
  // A second TR under the same TI is a second donor of that institution.
  const Receipt two = Make(kRecipient + DonorPartLines("TS,1,60,,\r\n", "") +
                           "TR,1,1992,202610,,2,19750101,,,,,,,2002,,,,\r\nTS,1,50,,\r\nSI,11,1,111000110,,50,1,,,,,,,,1\r\n");
  ASSERT_EQ(two.Donors().size(), 2u);
  EXPECT_EQ(two.Donors()[1].TI, two.Donors()[0].TI);
  EXPECT_EQ(two.Donors()[1].Details.size(), 1u);
  EXPECT_EQ(two.DonorPartOf(*two.Donors()[1].Details.front()), &two.Donors()[1]);
  EXPECT_EQ(two.DonorPartOf(*two.SY().front()), nullptr);
}

// A DPC receipt bills its bundle on its GT record: its HO total is no sum of
// its lines, and neither are its days. The same lines without the DPC records
// are an ordinary receipt whose totals are wrong.
TEST_F(ReceiptCheckTest, ADpcReceiptsTotalsAreNotHeldAgainstItsLines) {
  const std::string lines = "HO,06131239,,1,5,30288,\r\nSY,5319009,20240101,1,,,01,\r\n"
                            "SI,11,1,111000110,,288,1,,,,,,,1,\r\n";
  const std::string dpc = "BU,040080xx99x0xx,20261001,,\r\nGT,30000,\r\n";
  auto kinds = [&](const std::string& text) {
    std::vector<std::string> out;
    for (const Finding& f : CheckReceipt(Make(text), masters_)) out.push_back(std::string(FindingKindName(f.Kind)));
    return out;
  };
  EXPECT_EQ(kinds(lines), (std::vector<std::string>{"points-total", "visit-days"}));
  EXPECT_TRUE(kinds(lines + dpc).empty());
  EXPECT_TRUE(Make(lines + dpc).Dpc());
  EXPECT_FALSE(Make(lines).Dpc());
}

// The totals are judged at the end of the receipt, but listed at their lines.
TEST_F(ReceiptCheckTest, PointsTotalsComeInFileOrder) {
  std::vector<std::int64_t> lines;
  for (const Finding& f :
       CheckReceipt(Make("HO,06131239,,1,1,1,\r\nKO,54136015,0000000,,1,1,\r\nSI,11,2,111000110,,288,2,,,,,,,1,\r\n"
                         "SY,5319009,20240101,1,,,01,\r\n"),
                    masters_))
    lines.push_back(f.Line);
  EXPECT_EQ(lines, (std::vector<std::int64_t>{2, 3, 4}));
}

TEST_F(ReceiptCheckTest, TheWholeFileCheckGivesEachReceiptItsOwnFindingsInFileOrder) {
  // Receipts enough for several batches checked at once, each different, with
  // lines before the first RE line that belong to no receipt.
  std::string text = "IR,1,13,1,1234567,,clinic,202610,00,\r\nGO,x\r\n";
  for (int r = 1; r <= 1000; ++r) {
    // Each a patient of its own: the receipts compare one by one with the check of each alone.
    text += "RE," + std::to_string(r) + ",1112,202610,name" + std::to_string(r) + ",1,19600101,70,,,,,," +
            std::to_string(r) + ",\r\n";
    text += "HO,06123456,1,2,3," + std::to_string(r % 3 == 0 ? 999 : 0) + ",\r\n";
    text += "SY," + std::string(r % 5 == 0 ? "0000000" : "8833421") + ",20240401,1,,,01,\r\n";
    for (int i = 0; i < r % 4; ++i) text += "IY,21,1,999999999,1,10," + std::to_string(i) + ",,,,,,,1,\r\n";
  }
  WriteBytes(clinic_ / "whole.uke", text);
  ClaimFile file;
  ASSERT_TRUE(file.OpenIndexed(clinic_ / "whole.uke"));
  ASSERT_EQ(file.ReceiptCount(), 1000);
  auto describe = [](const Receipt& receipt, const std::vector<Finding>& findings) {
    std::string out = std::to_string(receipt.Position) + "@" + std::to_string(receipt.RE().LineNumber()) + ":";
    for (const Finding& f : findings)
      out += std::string(FindingKindName(f.Kind)) + " " + f.Code + " " + std::to_string(f.Line) + ";";
    return out;
  };
  std::vector<std::string> oneByOne;
  for (std::int32_t n = 0; n < file.ReceiptCount(); ++n) {
    const Receipt receipt = file.Read(n).Value();
    oneByOne.push_back(describe(receipt, CheckReceipt(receipt, masters_)));
  }
  std::vector<std::string> whole;
  EXPECT_TRUE(CheckEveryReceipt(file, masters_, [&](const Receipt& receipt, const std::vector<Finding>& findings) {
    whole.push_back(describe(receipt, findings));
    return true;
  }));
  EXPECT_EQ(whole, oneByOne);
  EXPECT_NE(oneByOne[4], oneByOne[5]);

  // Stopped by the visit, nothing after the receipt that stopped it is visited.
  std::vector<std::string> stopped;
  EXPECT_TRUE(CheckEveryReceipt(file, masters_, [&](const Receipt& receipt, const std::vector<Finding>& findings) {
    stopped.push_back(describe(receipt, findings));
    return stopped.size() < 300;
  }));
  EXPECT_EQ(stopped, std::vector<std::string>(oneByOne.begin(), oneByOne.begin() + 300));
}

// Each of the 31 codes names its combination of the five payers; a code the
// table lacks names none.
TEST(BurdenCategory, EveryCombinationOfThePayersOnce) {
  // The burden-category table of the claim record format, payer by payer:
  // I the insurance, 1-4 the public expenses.
  const std::pair<char, const char*> table[] = {
      {'1', "I"},    {'5', "1"},    {'6', "2"},    {'B', "3"},    {'C', "4"},    {'2', "I1"},   {'3', "I2"},
      {'E', "I3"},   {'G', "I4"},   {'7', "12"},   {'H', "13"},   {'I', "14"},   {'J', "23"},   {'K', "24"},
      {'L', "34"},   {'4', "I12"},  {'M', "I13"},  {'N', "I14"},  {'O', "I23"},  {'P', "I24"},  {'Q', "I34"},
      {'R', "123"},  {'S', "124"},  {'T', "134"},  {'U', "234"},  {'V', "I123"}, {'W', "I124"}, {'X', "I134"},
      {'Y', "I234"}, {'Z', "1234"}, {'9', "I1234"}};
  // Collects the payer sets, so that two codes written with the same payers in the table would
  // leave it short of 31.
  std::set<unsigned> seen;
  for (const auto& [code, payers] : table) {
    unsigned expected = 0;
    // Bit 0 is the insurance and bits 1 to 4 are the public expenses, so "I12" becomes 1 + 2 + 4 =
    // 7 and "14" becomes 2 + 16 = 18.
    for (const char* p = payers; *p; ++p) expected |= 1u << (*p == 'I' ? 0 : *p - '0');
    EXPECT_EQ(PayersOfBurdenCategory(std::string(1, code)), expected) << code;
    seen.insert(expected);
  }
  // Five payers give 2^5 = 32 sets; the empty one has no code, which leaves 31.
  EXPECT_EQ(seen.size(), 31u);  // every combination of the five payers once
  // The whole string has to be one known code: "12" is not read as "1", a leading space is not
  // skipped, and a small letter does not stand for its capital. The result 0 is what makes a line
  // with such a category bill no payer.
  for (const char* none : {"", "0", "8", "A", "D", "F", "a", "12", " 1"}) EXPECT_EQ(PayersOfBurdenCategory(none), 0u) << none;
}

// A returned file (返戻ファイル) holds records the payer wrote, of kinds no
// claim to submit holds: they stay with the receipt before them as written,
// in none of its lists, and a repeated HO or KO there (or anywhere in a file
// named as a returned one) is no payer-line finding: it may be the payer's.
TEST_F(ReceiptCheckTest, AReturnedFilesPayerRecordsStandApartAndItsRepeatedPayersAreNoFinding) {
  const std::string base = "HO,06131239,,1,1,288,\r\nSY,5319009,20240101,1,,,01,\r\nSI,11,1,111000110,,288,1,,,,,,,1,\r\n";
  const std::string repeatedHo = "HO,06131239,,1,1,288,\r\n";
  const std::string repeatedKo = "KO,54136015,0000000,,1,288,\r\nKO,54136015,0000000,,1,288,\r\n";
  const std::string payer = "HR,12,ZZ,some text of the payer's\r\n";
  const struct {
    const char* what;
    std::string lines;
    bool returnedByName;
    std::size_t payerLines;    // payer-line findings
    std::size_t payerRecords;  // lines kept as the payer's
  } cases[] = {
      {"a claim, HO repeated", base + repeatedHo, false, 1, 0},
      {"a claim, KO repeated", base + repeatedKo, false, 1, 0},
      {"a payer's record, HO repeated", base + payer + repeatedHo, false, 0, 1},
      {"a payer's record, KO repeated", base + repeatedKo + payer, false, 0, 1},
      {"named returned, HO repeated", base + repeatedHo, true, 0, 0},
      {"named returned, KO repeated", base + repeatedKo, true, 0, 0},
      {"DPC records are no payer's", base + "BU,040080xx99x0xx,20261001,,\r\nGT,288,\r\n" + repeatedHo, false, 1, 0},
      {"no record shape: lower case, one letter", base + "hr,1,\r\nH,1,\r\n" + repeatedHo, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Receipt receipt = Make(c.lines);
    receipt.InReturnedFile = c.returnedByName;
    std::size_t payerLines = 0;
    for (const Finding& f : CheckReceipt(receipt, masters_)) payerLines += f.Kind == FindingKind::PayerLine;
    EXPECT_EQ(payerLines, c.payerLines);
    ASSERT_EQ(receipt.PayerRecords().size(), c.payerRecords);
    EXPECT_EQ(receipt.Returned(), c.returnedByName || c.payerRecords > 0);
    for (const ClaimRecord* r : receipt.PayerRecords()) {
      // As written, and not one of the receipt's own lines.
      EXPECT_EQ(U(std::string(r->Text())), "HR,12,ZZ,some text of the payer's");
      for (const auto* list : {&receipt.HO(), &receipt.KO(), &receipt.SY(), &receipt.Details()})
        EXPECT_EQ(std::find(list->begin(), list->end(), r), list->end());
    }
  }
}

TEST(ReturnedFileName, IsTheHenOrSahEndingInAnyCase) {
  for (const char* name : {"RECEIPTC.HEN", "RECEIPTC.SAH", "receiptc.hen", "x.Sah", "11_RECEIPTC.HEN"})
    EXPECT_TRUE(IsReturnedFileName(name)) << name;
  for (const char* name : {"RECEIPTC.UKE", "HEN", ".HE", "RECEIPTC.HENX", "RECEIPTCHEN", "jcsvs.uke", ""})
    EXPECT_FALSE(IsReturnedFileName(name)) << name;
}

}  // namespace
}  // namespace quillet::test
