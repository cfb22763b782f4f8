// The checks that catch the claims a payer returns: payer numbers, visit days,
// impossible dates, suspected diseases left open, the same patient twice; and
// the settings file that turns them off. One table of cases per kind, the
// rule's edges among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/check_settings.hpp"
#include "check/disease_dates.hpp"
#include "check/file_check.hpp"
#include "check/file_findings.hpp"
#include "check/finding_place.hpp"
#include "check/payer_numbers.hpp"
#include "check/receipt_check.hpp"
#include "clinic_fixture.hpp"
#include "receipt/claim_file.hpp"
#include "support/files.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

constexpr const char* kRE = "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,";

// A receipt of the lines (UTF-8, CR LF), its RE line first (line 1).
Receipt Make(const std::string& utf8Lines, const std::string& re = kRE) { return MakeReceipt(re, utf8Lines); }

// "record code row line" of each finding of `kind`, and its claimed and
// computed values where it has them.
std::vector<std::string> Found(const Receipt& receipt, FindingKind kind,
                               const CheckSettings& settings = DefaultCheckSettings()) {
  std::vector<std::string> out;
  for (const Finding& f : CheckReceipt(receipt, Masters{}, settings)) {
    if (f.Kind != kind) continue;
    const FindingPlace at = PlaceOf(ReceiptLayout(receipt), f);
    out.push_back(f.Record + " " + U(f.Code) + " " + std::to_string(at.Row) + " " + std::to_string(f.Line));
    if (at.Grid == LayoutGrid::Totals && f.Kind == FindingKind::VisitDays) out.back() += " claimed " + U(f.Claimed) + " computed " + std::to_string(f.Computed);
    EXPECT_FALSE(f.Note.empty()) << out.back();  // every new kind explains itself
  }
  return out;
}

struct Case {
  const char* name;
  std::string lines;
  std::vector<std::string> findings;
  std::string re = kRE;
};

void RunTable(const std::vector<Case>& cases, FindingKind kind,
              const CheckSettings& settings = DefaultCheckSettings()) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(Make(c.lines, c.re), kind, settings), c.findings);
  }
}

TEST(CheckDigit, WeightsTwoAndOneFromTheRightWithTheDigitsOfEachProductAdded) {
  // 33120015: the worked example of the insurer number rule (3x2, 3, 1x2, 2,
  // 0, 0, 1x2 add up to 15, so 5).
  EXPECT_EQ(CheckDigitOf("3312001"), 5);
  EXPECT_EQ(CheckDigitOf("8313601"), 0);  // 8 x 2 = 16 counts 1 + 6
  EXPECT_EQ(CheckDigitOf("13805"), 7);    // national health insurance: six digits
  EXPECT_EQ(CheckDigitOf("000000"), 0);   // a sum of 0 gives 0, not 10
}

TEST(PayerNumbers, CheckDigitAndLengthOfEachKindOfNumber) {
  RunTable(
      {
          {"8-digit insurer, public payer and recipient all right",
           "HO,33120015,,,1,0,\r\nKO,83136010,0000000,,1,0,\r\n", {}},
          {"6-digit insurer (national health insurance), the last digit checks the five before it",
           "HO,138057,,,1,0,\r\n", {}},
          {"6-digit insurer right-aligned in its 8-byte field: the leading blanks are padding",
           "HO,  138057,,,1,0,\r\n", {}},
          {"a blank inside the number is no padding", "HO, 1 38057,,,1,0,\r\n", {"HO  1 38057 1 2"}},
          {"a blank after the number is no padding", "HO,138057  ,,,1,0,\r\n", {"HO 138057   1 2"}},
          {"padded public payer and recipient numbers", "KO,83136010, 0000000,,1,0,\r\n", {}},
          {"padding does not mend a wrong check digit", "HO,  138058,,,1,0,\r\n", {"HO   138058 1 2"}},
          {"only blanks: an empty insurer number", "HO,        ,,,1,0,\r\n", {"HO          1 2"}},
          {"late-elderly insurer: 8 digits beginning 39", "HO,39131016,,,1,0,\r\n", {}},
          {"8-digit insurer with a wrong check digit", "HO,33120016,,,1,0,\r\n", {"HO 33120016 1 2"}},
          {"6-digit insurer with a wrong check digit", "HO,138058,,,1,0,\r\n", {"HO 138058 1 2"}},
          {"an insurer of 7 digits: no kind of insurer number has them", "HO,3312005,,,1,0,\r\n",
           {"HO 3312005 1 2"}},
          {"an empty insurer number", "HO,,,,1,0,\r\n", {"HO  1 2"}},
          {"full-width digits are no digits of the record", "HO,３３１２００１５,,,1,0,\r\n",
           {"HO ３３１２００１５ 1 2"}},
          {"a public payer with a wrong check digit", "KO,83136019,0000000,,1,0,\r\n", {"KO 83136019 2 2"}},
          {"a public payer of 6 digits, however it checks", "KO,138057,0000000,,1,0,\r\n", {"KO 138057 2 2"}},
          {"a KO without a recipient number", "KO,12131017,,,1,0,\r\n", {}},
          {"a recipient number of 6 digits", "KO,12131017,000000,,1,0,\r\n", {"KO 000000 2 2"}},
          {"a recipient number with a wrong check digit", "KO,12131017,1234567,,1,0,\r\n", {"KO 1234567 2 2"}},
          {"both numbers of a second public expense, on its own totals row",
           "HO,33120015,,,1,0,\r\nKO,12131017,0000000,,1,0,\r\nKO,54136016,1234560,,1,0,\r\n",
           {"KO 54136016 3 4", "KO 1234560 3 4"}},
      },
      FindingKind::PayerNumber);
  // The note gives the number as its check digit would have it.
  std::vector<Finding> findings = CheckReceipt(Make("KO,83136019,0000000,,0,0,\r\n"), Masters{});
  std::erase_if(findings, [](const Finding& f) { return f.Kind != FindingKind::PayerNumber; });
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(U(findings[0].Note).find("83136010"), std::string::npos) << U(findings[0].Note);
}

// The payer finds the patient by the card: an HO needs the insured person's
// number, a KO the recipient number of its law (all but 医療観察法, 30).
TEST(InsuredNumbers, AnHoNeedsTheCardsNumberAndAKoTheRecipientItsLawRequires) {
  RunTable(
      {
          {"an HO with the card's number and no symbol", "HO,06131239,,1234,1,0,\r\n", {}},
          {"an HO with the symbol only", "HO,06131239,１２３,,1,0,\r\n", {"HO  1 2"}},
          {"blanks are no number", "HO,06131239,１２３,   ,1,0,\r\n", {"HO  1 2"}},
          {"an HO cut before the number", "HO,06131239\r\n", {"HO  1 2"}},
          {"a KO of 生活保護 (12) with its recipient", "KO,12131017,1234566,,1,0,\r\n", {}},
          {"a KO of 生活保護 without one", "KO,12131017,,,1,0,\r\n", {"KO  2 2"}},
          {"a KO of 医療観察法 (30) leaves it out", "KO,30131015,,,1,0,\r\n", {}},
          {"a payer number that names no law: payer-number says so", "KO,ab131017,,,1,0,\r\n", {}},
          {"the second public expense, on its own totals row",
           "HO,06131239,,1,1,0,\r\nKO,12131017,1234566,,1,0,\r\nKO,54136015,,,1,0,\r\n", {"KO  3 4"}},
      },
      FindingKind::InsuredNumber);
}

// Day fields: SI and IY from field 14, TO from field 18. "D1,D3" marks day 1
// and day 3.
std::string Days(std::initializer_list<int> days) {
  std::string out;
  for (int d = 1; d <= 31; ++d) {
    bool marked = false;
    for (int m : days) marked |= m == d;
    out += (d > 1 ? "," : "") + std::string(marked ? "1" : "");
  }
  return out;
}

TEST(VisitDays, EachPayerLineGivesTheDistinctDaysItsLinesMark) {
  const std::string si = "SI,11,1,111000110,,288,1,,,,,,,";  // day fields follow
  RunTable(
      {
          {"two lines on one day and one on another: two days",
           "HO,33120015,,,2,0,\r\n" + si + Days({1}) + "\r\n" + si + Days({1}) + "\r\n" + si + Days({15}) + "\r\n",
           {}},
          {"one day too many claimed", "HO,33120015,,,3,0,\r\n" + si + Days({1, 2}) + "\r\n",
           {"HO 33120015 1 2 claimed 3 computed 2"}},
          {"lines without points in a group mark their days too",
           "HO,33120015,,,2,0,\r\nIY,21,1,610463147,1,,1,,,,,,," + Days({5}) + "\r\nIY,,1,620004387,2,,1,,,,,,," +
               Days({6}) + "\r\n",
           {}},
          {"a line for the insurance and the public expense counts for both",
           "HO,33120015,,,2,0,\r\nKO,12131015,0000000,,1,0,\r\nSI,11,2,111000110,,288,1,,,,,,," + Days({3}) +
               "\r\n" + si + Days({4}) + "\r\n",
           {}},
          {"a public expense billed on no day, claiming none", "HO,33120015,,,1,0,\r\nKO,12131015,,,0,0,\r\n" + si +
                                                                     Days({9}) + "\r\n",
           {}},
          {"a public expense billed on no day, claiming one",
           "HO,33120015,,,1,0,\r\nKO,12131015,,,1,0,\r\n" + si + Days({9}) + "\r\n",
           {"KO 12131015 2 3 claimed 1 computed 0"}},
          {"a day count of 0, or one that is no number, marks no day",
           "HO,33120015,,,1,0,\r\n" + si + Days({2}) + "\r\nSI,11,1,111000110,,288,1,,,,,,,0,x\r\n", {}},
          {"a TO line's days begin at field 18",
           "HO,33120015,,,1,0,\r\nTO,40,1,700010000,1,10,1," + std::string(10, ',') + Days({20}) + "\r\n", {}},
          {"empty days with no day marked", "HO,33120015,,,,0,\r\n", {}},
          {"empty days with a day marked", "HO,33120015,,,,0,\r\n" + si + Days({7}) + "\r\n",
           {"HO 33120015 1 2 claimed  computed 1"}},
          {"days that are no number", "HO,33120015,,,１,0,\r\n" + si + Days({7}) + "\r\n",
           {"HO 33120015 1 2 claimed １ computed 1"}},
      },
      FindingKind::VisitDays);
}

TEST(DiseaseDates, StartAfterTheMonthOrBeforeTheBirthAndBirthAfterTheMonth) {
  RunTable(
      {
          {"a start on the last day of the treatment month", "SY,8833421,20261031,1,,,,\r\n", {}},
          {"a start on the first day after it", "SY,8833421,20261101,1,,,,\r\n", {"SY 8833421 1 2"}},
          {"a start on the birth date", "SY,8833421,19600101,1,,,,\r\n", {}},
          {"a start the day before the birth", "SY,8833421,19591231,1,,,,\r\n", {"SY 8833421 1 2"}},
          {"era dates: 令和8年10月31日 and 11月1日", "SY,8833421,5081031,1,,,,\r\nSY,8833421,5081101,1,,,,\r\n",
           {"SY 8833421 2 3"}},
          {"a start that is no date of the calendar", "SY,8833421,20260229,1,,,,\r\nSY,8833421,2026101,1,,,,\r\n",
           {"SY 8833421 1 2", "SY 8833421 2 3"}},
          {"a leap day is a date", "SY,8833421,20240229,1,,,,\r\n", {}},
          {"an empty start is not judged", "SY,8833421,,1,,,,\r\n", {}},
          {"a birth within the treatment month", "", {}, "RE,1,1112,202610,山田　花子,2,20261031,70,,,,,,1001,"},
          {"a birth after the treatment month, and a start before it",
           "SY,8833421,20261001,1,,,,\r\n",
           {"RE 20261101 0 1", "SY 8833421 1 2"},
           "RE,1,1112,202610,山田　花子,2,20261101,70,,,,,,1001,"},
          {"an era treatment month (令和8年10月)", "SY,8833421,20261101,1,,,,\r\n", {"SY 8833421 1 2"},
           "RE,1,1112,50810,山田　太郎,1,19600101,70,,,,,,1001,"},
      },
      FindingKind::DiseaseDate);
}

TEST(SuspectedDiseases, OpenLongerThanTheMonthsSet) {
  // The treatment month is 2026-10; six months before it is 2026-04.
  RunTable(
      {
          {"the sixth month exactly", "SY,8833421,20260401,1,8002,,,\r\n", {}},
          {"the seventh month", "SY,8833421,20260331,1,8002,,,\r\n", {"SY 8833421 1 2"}},
          {"the modifier among others", "SY,8833421,20250101,1,10018002,,,\r\n", {"SY 8833421 1 2"}},
          {"healed, stopped or without the modifier", "SY,8833421,20250101,2,8002,,,\r\nSY,8833421,20250101,4,8002,,,\r\n"
                                                      "SY,8833421,20250101,1,1001,,,\r\n",
           {}},
          {"a disease written as text ending in の疑い", "SY,0000999,20250101,1,,肺がんの疑い,,\r\n",
           {"SY 0000999 1 2"}},
          {"a start that is no date is the date check's", "SY,8833421,2025,1,8002,,,\r\n", {}},
      },
      FindingKind::SuspectedDisease);
  CheckSettings three;
  three.SuspectedDiseaseMonths = 3;
  RunTable({{"three months set: the third month", "SY,8833421,20260701,1,8002,,,\r\n", {}},
            {"three months set: the fourth", "SY,8833421,20260630,1,8002,,,\r\n", {"SY 8833421 1 2"}}},
           FindingKind::SuspectedDisease, three);
}

TEST(CheckSettingsFile, TurnsKindsOffAndSetsTheMonths) {
  TempDir dir;
  struct SettingsCase {
    const char* name;
    std::string text;  // UTF-8
    int months;
    std::vector<FindingKind> off;
    std::vector<std::string> problems;  // "line: part of the message"
  };
  const std::vector<SettingsCase> cases = {
      {"comments, a section and blanks", "; checks\r\n[check]\r\n  visit-days = off \r\n# x\r\n", 6,
       {FindingKind::VisitDays}, {}},
      {"every kind off, and the months", "payer-number=off\nvisit-days=0\nduplicate-patient=no\ndisease-date=false\n"
                                         "suspected-disease=OFF\nsuspected-disease-months=12\n",
       12,
       {FindingKind::PayerNumber, FindingKind::VisitDays, FindingKind::DuplicatePatient, FindingKind::DiseaseDate,
        FindingKind::SuspectedDisease},
       {}},
      {"bad values keep the defaults, each named with its line",
       "suspected-disease-months=0\nvisit-days=maybe\nsuspected-disease-months=６\n", 6, {},
       {"1: suspected-disease-months=0", "2: visit-days=maybe", "3: suspected-disease-months=６"}},
      {"a key the program does not know, and a kind that cannot be turned off",
       "colour=blue\nunknown-code=off\n", 6, {}, {"1: colour=blue", "2: unknown-code=off"}},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSjis(dir / "quillet.ini", c.text);
    const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
    EXPECT_EQ(loaded.Settings.SuspectedDiseaseMonths, c.months);
    for (FindingKind kind : kFindingKinds) {
      const bool off = std::find(c.off.begin(), c.off.end(), kind) != c.off.end();
      EXPECT_EQ(loaded.Settings.On(kind), !off) << FindingKindName(kind);
    }
    std::vector<std::string> problems;
    for (const FileError& e : loaded.Problems) {
      EXPECT_EQ(e.File, "quillet.ini");
      const std::string text = U(e.Text);
      // The value as written, and what is used instead.
      EXPECT_TRUE(text.find("既定") != std::string::npos || text.find("読み飛ばします") != std::string::npos) << text;
      const std::size_t open = text.find("「"), close = text.find("」");
      problems.push_back(std::to_string(e.Line) + ": " + text.substr(open + 3, close - open - 3));
    }
    EXPECT_EQ(problems, c.problems);
  }
  // A missing file is the defaults, without a word.
  const LoadedCheckSettings missing = ReadCheckSettings(dir / "none.ini", "none.ini");
  EXPECT_TRUE(missing.Problems.empty());
  EXPECT_EQ(missing.Settings.SuspectedDiseaseMonths, kDefaultSuspectedDiseaseMonths);

  // A kind turned off finds nothing.
  CheckSettings off;
  off.Enabled[static_cast<std::size_t>(FindingKind::PayerNumber)] = false;
  EXPECT_TRUE(Found(Make("HO,33120016,,,1,0,\r\n"), FindingKind::PayerNumber, off).empty());
}

// Many bad lines are told as bad values are: the first ten, then how many more.
TEST(CheckSettingsFile, ManyBadLinesListTheFirstTenAndCountTheRest) {
  TempDir dir;
  const struct {
    int badLines;
    std::vector<std::string> tail;  // the problems after the tenth
  } cases[] = {
      {9, {}},
      {10, {}},
      {11, {"0: ほかに 1 件の誤った行があります。読み飛ばすか既定の値で確認します"}},
      {5000, {"0: ほかに 4990 件の誤った行があります。読み飛ばすか既定の値で確認します"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badLines);
    std::string text;
    for (int i = 0; i < c.badLines; ++i) text += i % 2 ? "visit-days=maybe\r\n" : "colour=blue\r\n";
    text += "payer-number=off\r\n";  // a good line after them still counts
    WriteSjis(dir / "quillet.ini", text);
    const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
    EXPECT_FALSE(loaded.Settings.On(FindingKind::PayerNumber));
    std::vector<std::string> listed, tail;
    for (const FileError& e : loaded.Problems) {
      EXPECT_EQ(e.File, "quillet.ini");
      (listed.size() < 10 && e.Line > 0 ? listed : tail).push_back(std::to_string(e.Line) + ": " + U(e.Text));
    }
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(std::min(c.badLines, 10)));
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_TRUE(listed[i].starts_with(std::to_string(i + 1) + ": "));
    EXPECT_EQ(tail, c.tail);
  }
}

// The window reads quillet.ini beside kvz.ini at start-up: a bad value is
// told naming the file and its line, and the check of the receipt on show
// follows what the file turns off.
class CheckSettingsWindowTest : public ClinicTest {};

TEST_F(CheckSettingsWindowTest, TheWindowTellsABadValueAndFollowsTheSettings) {
  clinic_.Standard();
  // Two days claimed, one marked.
  clinic_.Claim("IR,1,13,1,1234567,,医院,202611,\r\n"
                "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                "HO,06131239,,,2,75,\r\n"
                "SI,12,1,112007410,,75,1,,,,,,,1,\r\n");
  Form1Model& on = Start();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(on.Snapshot().TotalsMarks[1], RowMark::DaysDiffer);
  EXPECT_EQ(U(on.Snapshot().TotalsDaysTips[1]), "実日数 2、明細に印のある日は 1日");

  clinic_.File("quillet.ini", "visit-days=off\r\nsuspected-disease-months=abc\r\n");
  Form1Model& off = Start();
  EXPECT_EQ(Messages(), std::vector<std::string>{"quillet.ini 2行目: 「suspected-disease-months=abc」は月数（1～120）ではありません。"
                                                 "既定の 6 か月で確認します"});
  EXPECT_FALSE(off.Checks().On(FindingKind::VisitDays));
  EXPECT_EQ(off.Snapshot().TotalsMarks[1], RowMark::None);
  EXPECT_TRUE(off.Snapshot().TotalsDaysTips[1].empty());

  // Thousands of bad lines: one box, the first ten and how many more.
  std::string many = "visit-days=off\r\n";
  for (int i = 0; i < 5000; ++i) many += "colour=blue\r\n";
  clinic_.File("quillet.ini", many);
  Start();
  ASSERT_EQ(Messages().size(), 1u);
  const std::string box = Messages()[0];
  EXPECT_EQ(std::count(box.begin(), box.end(), '\n'), 10);
  EXPECT_TRUE(box.starts_with("quillet.ini 2行目: 「colour=blue」は知らない設定です。読み飛ばします\n")) << box;
  EXPECT_TRUE(box.ends_with("\nquillet.ini 11行目: 「colour=blue」は知らない設定です。読み飛ばします\n"
                            "quillet.ini: ほかに 4990 件の誤った行があります。読み飛ばすか既定の値で確認します"))
      << box;
}

// A receipt with more diseases than the grid's first rows: the rows it grows
// carry their tips too.
TEST_F(CheckSettingsWindowTest, ALateDiseaseRowIsPaintedAndExplained) {
  clinic_.Standard();
  std::string lines;
  for (int i = 0; i < 29; ++i) lines += "SY,8833421,20240401,1,,,,\r\n";
  lines += "SY,8833421,20261101,1,,,,\r\n";  // row 30 starts after the treatment month
  clinic_.Claim("IR,1,13,1,1234567,,医院,202611,\r\nRE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n" + lines);
  const Form1Snapshot shown = Start().Snapshot();
  EXPECT_TRUE(Messages().empty());
  ASSERT_GT(shown.DiseaseMarks.size(), 30u);
  EXPECT_EQ(shown.DiseaseMarks[30], RowMark::DiseaseDate);
  EXPECT_EQ(shown.DiseaseTips.size(), shown.DiseaseMarks.size());
  EXPECT_EQ(U(shown.DiseaseTips[30]), "開始日 2026/11/01 が診療年月 2026/10 より後です");
  EXPECT_TRUE(shown.DiseaseTips[29].empty());
}

// The duplicates need the whole file: receipts are written to a claim file
// and checked as the check command and the problem list check them.
class DuplicatePatientTest : public ::testing::Test {
 protected:
  // "receipt@line: earlier receipt@line" of each duplicate-patient finding.
  std::vector<std::string> Duplicates(const std::string& utf8Receipts,
                                      const CheckSettings& settings = DefaultCheckSettings()) {
    WriteSjis(dir_ / "dup.uke", "IR,1,13,1,1234567,,clinic,202610,00,\r\n" + utf8Receipts);
    ClaimFile file;
    EXPECT_TRUE(file.Open(dir_ / "dup.uke"));
    std::vector<std::string> out;
    EXPECT_TRUE(CheckEveryReceipt(
        file, Masters{},
        [&](const Receipt& receipt, const std::vector<Finding>& findings) {
          for (const Finding& f : findings) {
            if (f.Kind != FindingKind::DuplicatePatient) continue;
            EXPECT_EQ(f.Line, receipt.RE().LineNumber());
            out.push_back(std::to_string(receipt.Position + 1) + "@" + std::to_string(f.Line) + ": " +
                          std::to_string(f.EarlierReceipt) + "@" + std::to_string(f.EarlierLine));
          }
          // Findings stay in file order with the duplicate among them.
          EXPECT_TRUE(std::is_sorted(findings.begin(), findings.end(),
                                     [](const Finding& a, const Finding& b) { return a.Line < b.Line; }));
          return true;
        },
        nullptr, settings));
    return out;
  }

  static std::string Re(const char* chart, const char* name, const char* birth, const char* type = "1112") {
    return std::string("RE,1,") + type + ",202610," + name + ",1," + birth + ",70,,,,,," + chart + ",\r\n";
  }

  TempDir dir_;
};

TEST_F(DuplicatePatientTest, SamePatientSameTypeSamePayers) {
  const std::string ho = "HO,33120015,,,0,0,\r\n";
  const std::string other = "HO,06131234,,,0,0,\r\n";
  struct DupCase {
    const char* name;
    std::string receipts;
    std::vector<std::string> found;
  };
  const std::vector<DupCase> cases = {
      {"the same chart number", Re("1001", "山田　太郎", "19600101") + ho + Re("1001", "山田　太郎", "19600101") + ho,
       {"2@4: 1@2"}},
      {"the same chart, another name (a typo) still is the patient",
       Re("1001", "山田　太郎", "19600101") + ho + Re("1001", "山田　大郎", "19600101") + ho, {"2@4: 1@2"}},
      {"the same name, blanks aside, and birth date under other chart numbers",
       Re("1001", "山田　太郎", "19600101") + ho + Re("2002", "山田太郎", "19600101") + ho, {"2@4: 1@2"}},
      {"the same name, another birth date", Re("1001", "山田　太郎", "19600101") + ho +
                                                 Re("2002", "山田　太郎", "19610101") + ho,
       {}},
      {"two receipts of one patient of different types",
       Re("1001", "山田　太郎", "19600101", "1112") + ho + Re("1001", "山田　太郎", "19600101", "1116") + ho, {}},
      {"a change of insurance within the month", Re("1001", "山田　太郎", "19600101") + ho +
                                                       Re("1001", "山田　太郎", "19600101") + other,
       {}},
      {"public expense alone: the same payers", Re("1001", "山田　太郎", "19600101", "1212") +
                                                    "KO,12131015,0000000,,0,0,\r\n" +
                                                    Re("1001", "山田　太郎", "19600101", "1212") +
                                                    "KO,12131015,0000000,,0,0,\r\n",
       {"2@4: 1@2"}},
      {"public expense alone: other payers", Re("1001", "山田　太郎", "19600101", "1212") +
                                                 "KO,12131015,0000000,,0,0,\r\n" +
                                                 Re("1001", "山田　太郎", "19600101", "1212") +
                                                 "KO,83136010,0000000,,0,0,\r\n",
       {}},
      {"a third receipt names the first", Re("1001", "a", "19600101") + ho + Re("1001", "a", "19600101") + ho +
                                              Re("1001", "a", "19600101") + ho,
       {"2@4: 1@2", "3@6: 1@2"}},
      {"no chart number and no birth date: nothing to match", Re("", "a", "") + ho + Re("", "a", "") + ho, {}},
  };
  for (const DupCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Duplicates(c.receipts), c.found);
  }
  CheckSettings off;
  off.Enabled[static_cast<std::size_t>(FindingKind::DuplicatePatient)] = false;
  EXPECT_TRUE(Duplicates(cases[0].receipts, off).empty());
}

// Receipts enough for many batches on several threads: each duplicate names
// the receipt that came first in the file, wherever the batches were checked.
TEST_F(DuplicatePatientTest, TheParallelCheckNamesTheEarlierReceiptInFileOrder) {
  std::string receipts;
  std::vector<std::string> expected;
  for (int r = 1; r <= 1500; ++r) {
    // Receipts 1001 to 1500 repeat the charts of 501 to 1000.
    const int chart = r > 1000 ? r - 500 : r;
    receipts += "RE," + std::to_string(r) + ",1112,202610,name" + std::to_string(r) + ",1,19600101,70,,,,,," +
                std::to_string(chart) + ",\r\nHO,33120015,,,0,0,\r\n";
    // The IR line is line 1; receipt r starts at line 2r.
    if (r > 1000) expected.push_back(std::to_string(r) + "@" + std::to_string(2 * r) + ": " +
                                     std::to_string(chart) + "@" + std::to_string(2 * chart));
  }
  EXPECT_EQ(Duplicates(receipts), expected);
}

// The file as a whole: its header (IR) and its closing record (GO), as the
// index and the whole-file pass read them. "kind record line code", and
// "claimed computed" where the finding compares a total.
std::vector<std::string> FileFound(const std::string& utf8) {
  TempDir dir;
  WriteSjis(dir / "file.uke", utf8);
  auto describe = [](const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) {
      out.push_back(std::string(FindingKindName(f.Kind)) + " " + f.Record + " " + std::to_string(f.Line) + " " + U(f.Code));
      if (f.ComparesTotals()) out.back() += " claimed " + U(f.Claimed) + " computed " + std::to_string(f.Computed);
      EXPECT_FALSE(f.Note.empty()) << out.back();
    }
    return out;
  };
  ClaimFile indexed;
  EXPECT_TRUE(indexed.OpenIndexed(dir / "file.uke"));
  const std::vector<std::string> byIndex = describe(CheckFileRecords(indexed.Records()));
  // The whole-file pass gathers the same records.
  ClaimFile passed;
  EXPECT_TRUE(passed.Open(dir / "file.uke"));
  EXPECT_TRUE(CheckEveryReceipt(passed, Masters{}, [](const Receipt&, const std::vector<Finding>&) { return true; }));
  EXPECT_EQ(describe(CheckFileRecords(passed.Records())), byIndex);
  return byIndex;
}

TEST(FileRecords, TheClosingRecordCountsEachReceiptsPayersAndSumsItsMainPayersPoints) {
  const std::string ir = "IR,1,13,1,1312345,,clinic,202611,00,\r\n";
  // Receipt 1: insurance and one public expense (2 counted, the HO's 100
  // points); receipt 2: a public expense alone (1, its 30 points).
  const std::string receipts = "RE,1,1112,202610,a,1,19600101,70,,,,,,1001,\r\nHO,06131239,,,1,100,\r\n"
                               "KO,12131017,,,1,80,\r\nSY,5319009,20240101,1,,,01,\r\n"
                               "RE,2,1212,202610,b,1,19600101,70,,,,,,1002,\r\nKO,12131017,,,1,30,\r\n"
                               "SY,5319009,20240101,1,,,01,\r\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> found;
  } cases[] = {
      {"a closing record that adds up", ir + receipts + "GO,3,130,99\r\n", {}},
      {"no closing record: a file cut short, told on its last line", ir + receipts, {"file-total GO 8 "}},
      {"a count that misses the public expense", ir + receipts + "GO,2,130,99\r\n",
       {"file-total GO 9 2 claimed 2 computed 3"}},
      {"points that add the public expense of the insured receipt", ir + receipts + "GO,3,210,99\r\n",
       {"file-total GO 9 210 claimed 210 computed 130"}},
      {"an empty count is no count", ir + receipts + "GO,,130,99\r\n", {"file-total GO 9  claimed  computed 3"}},
      {"receipts after the closing record", ir + "GO,0,0,99\r\n" + receipts,
       {"file-total GO 2 ", "file-total GO 2 0 claimed 0 computed 3", "file-total GO 2 0 claimed 0 computed 130"}},
      {"two closing records", ir + receipts + "GO,3,130,99\r\nGO,3,130,99\r\n", {"file-total GO 9 "}},
      // A volume of several holds only part of what the last one totals.
      {"the first volume of several", ir + receipts + "GO,,,01\r\n", {}},
      {"the last volume of several", "IR,1,13,1,1312345,,clinic,202611,02,\r\n" + receipts + "GO,9,999,99\r\n", {}},
      {"a main total that is no number is not summed",
       ir + "RE,1,1112,202610,a,1,19600101,70,,,,,,1001,\r\nHO,06131239,,,1,1O0,\r\nSY,5319009,20240101,1,,,01,\r\n"
            "GO,1,0,99\r\n",
       {}},
      {"no receipt: no claim file, said otherwise", ir, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileFound(c.text), c.found);
  }
}

TEST(FileRecords, AHeaderThatCannotBeIsToldFieldByField) {
  const std::string receipt = "RE,1,1112,202610,a,1,19600101,70,,,,,,1001,\r\nHO,06131239,,,1,100,\r\n"
                              "SY,5319009,20240101,1,,,01,\r\nGO,1,100,99\r\n";
  const struct {
    const char* name;
    std::string ir;
    std::vector<std::string> found;
  } cases[] = {
      {"a right header", "IR,2,47,1,1312345,,clinic,202611,00,", {}},
      {"a claim month that is no date", "IR,1,13,1,1312345,,clinic,Bad_Date,00,", {"claim-header IR 1 Bad_Date"}},
      {"month 13", "IR,1,13,1,1312345,,clinic,202613,00,", {"claim-header IR 1 202613"}},
      {"an era month", "IR,1,13,1,1312345,,clinic,50811,00,", {"claim-header IR 1 50811"}},
      {"a payer that is neither 1 nor 2", "IR,3,13,1,1312345,,clinic,202611,00,", {"claim-header IR 1 3"}},
      {"prefecture 48", "IR,1,48,1,1312345,,clinic,202611,00,", {"claim-header IR 1 48"}},
      {"prefecture 00", "IR,1,00,1,1312345,,clinic,202611,00,", {"claim-header IR 1 00"}},
      {"a one-digit prefecture", "IR,1,1,1,1312345,,clinic,202611,00,", {"claim-header IR 1 1"}},
      {"an institution code of 6 digits", "IR,1,13,1,131234,,clinic,202611,00,", {"claim-header IR 1 131234"}},
      {"every field wrong, each told", "IR,,,1,,,clinic,,00,",
       {"claim-header IR 1 ", "claim-header IR 1 ", "claim-header IR 1 ", "claim-header IR 1 "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileFound(c.ir + "\r\n" + receipt), c.found);
  }
}

}  // namespace
}  // namespace quillet::test
