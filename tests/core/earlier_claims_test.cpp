// The claim files of earlier months (縦覧): where they are found and which
// month each is placed in, what is told of the bad ones, the history of one
// patient across months, and first-visit at its edges. The checked file is
// the claims of June 2026 (treated in May); its month before is April,
// claimed in folder 2605.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "check/check_settings.hpp"
#include "check/earlier_claims.hpp"
#include "check/first_visit.hpp"
#include "app/form1.hpp"
#include "check/receipt_check.hpp"
#include "receipt/claim_file.hpp"
#include "support/files.hpp"
#include "clinic_fixture.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

// A claim file of claim month `claim`, medical institution 1234567, holding `receipts`.
std::string ClaimText(const std::string& claim, const std::string& receipts, const std::string& table = "1") {
  return "IR,1,13," + table + ",1234567,,クリニック," + claim + ",00,\r\n" + receipts + "GO,1,100,99\r\n";
}
// A receipt treated in `month`: the patient by chart number, name (empty:
// one of the chart's own) and birth date, with its insurer, then its lines.
std::string Receipt_(const std::string& month, const std::string& chart, const std::string& lines,
                     const std::string& name = "", const std::string& insurer = "06132013") {
  return "RE,1,1112," + month + "," + (name.empty() ? "患者　" + chart : name) + ",1,19600101,70,,,,,," + chart +
         ",\r\nHO," + insurer + ",1,2,1,100\r\n" + lines;
}
// The RE line of a receipt of May 2026, the file checked.
std::string ReOf(const std::string& chart, const std::string& name = "") {
  return "RE,1,1112,202605," + (name.empty() ? "患者　" + chart : name) + ",1,19600101,70,,,,,," + chart + ",";
}

std::string Sy(const char* code, const char* outcome) {
  return std::string("SY,") + code + ",20250101," + outcome + ",,,,\r\n";
}
std::string Si(const char* code, int count) {
  return std::string("SI,12,1,") + code + ",,73," + std::to_string(count) + ",,,,,,,1,,\r\n";
}

// The folder of earlier claims every case below reads.
//   2604 (claimed April, treated March): chart 1005 with a disease left open.
//   2605 (claimed May, treated April): charts 1001-1004 and 1006, a name
//     and birth date of chart 2001 under another chart number and insurer.
//   2607: a month after the file checked, never read.
//   jcsvs_2603.uke in the folder itself: placed by its IR in 2026/03.
//   jcsvs_2606.uke in the folder itself: the checked month, not read.
//   notes: a subfolder that names no month. 2605/readme.txt: no claim file.
class EarlierClaimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSjis(dir_ / "claims" / "2604" / "jcsvs.uke",
              ClaimText("202604", Receipt_("202603", "1005", Sy("8833421", "1") + Si("160000010", 1))));
    WriteSjis(dir_ / "claims" / "2605" / "jcsvk.uke",
              ClaimText("202605",
                        Receipt_("202604", "1001", Sy("8833421", "1") + Sy("7243003", "2") + Si("160000010", 2) +
                                                       Si("160000010", 1) + Si("112007410", 1)) +
                            Receipt_("202604", "1002", Sy("8833421", "2")) +  // cured
                            Receipt_("202604", "1003", Sy("8833421", "3")) +  // died
                            Receipt_("202604", "1004", Sy("0000999", "1")) +  // uncoded, still open
                            Receipt_("202604", "7777", Sy("8833421", "1"), "佐藤 花子", "39131015")));
    WriteSjis(dir_ / "claims" / "2605" / "readme.txt", "not a claim file\r\n");
    WriteSjis(dir_ / "claims" / "2607" / "jcsvs.uke",
              ClaimText("202607", Receipt_("202606", "1001", Si("160000010", 5))));
    WriteSjis(dir_ / "claims" / "jcsvs_2603.uke",
              ClaimText("202603", Receipt_("202602", "1001", Si("160000010", 4))));
    WriteSjis(dir_ / "claims" / "jcsvs_2606.uke",
              ClaimText("202606", Receipt_("202605", "1001", Si("160000010", 9))));
    WriteSjis(dir_ / "claims" / "notes" / "jcsvs.uke", ClaimText("202605", ""));
  }

  std::shared_ptr<const EarlierClaims> Read(unsigned threads = 0) {
    return EarlierClaims::Read(dir_ / "claims", "claims", 202606, "1234567", threads);
  }

  std::vector<std::string> ProblemFiles(const EarlierClaims& claims) {
    std::vector<std::string> files;
    for (const FileError& p : claims.Problems()) files.push_back(U(p.File));
    return files;
  }

  TempDir dir_;
};

TEST_F(EarlierClaimsTest, ReadsTheMonthFoldersAndPlacesAFileOfTheFolderByItsClaimMonth) {
  const auto claims = Read();
  // 2603 by the IR of the file in the folder itself; 2604, 2605 by their
  // folders; 2606 (the month checked) and 2607 come later.
  EXPECT_EQ(claims->ClaimMonths(), (std::vector<std::int32_t>{202603, 202604, 202605}));
  EXPECT_EQ(claims->MonthsRead(), (std::vector<std::int32_t>{202602, 202603, 202604}));
  EXPECT_EQ(claims->FileCount(), 3u);
  EXPECT_EQ(claims->ReceiptCount(), 7u);
  EXPECT_EQ(U(claims->MonthsNote()), "縦覧に 2026/03～2026/05 の請求（3か月、3ファイル）を使います");
  // Only the subfolder that names no month is told, naming it.
  ASSERT_EQ(ProblemFiles(*claims), std::vector<std::string>{"claims\\notes"});
  EXPECT_NE(U(claims->Problems()[0].Text).find("YYMM"), std::string::npos);
}

TEST_F(EarlierClaimsTest, CountsEachOfTheLastMonthsOfThePatientWhateverTheThreads) {
  const Receipt now = MakeReceipt(ReOf("1001"), "");
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const auto claims = Read(threads);
    // April: two lines of one code add up; March: none; February: the placed file's.
    EXPECT_EQ(claims->CountsByMonth(now, 160000010, 4), (std::vector<std::int64_t>{3, 0, 4, 0}));
    EXPECT_EQ(claims->CountsByMonth(now, 112007410, 1), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(claims->CountsByMonth(now, 190000000, 2), (std::vector<std::int64_t>{0, 0}));
    const EarlierPatient patient = claims->PatientOf(now);
    EXPECT_EQ(claims->CountsOf(patient),
              (std::vector<EarlierCodeCount>{{112007410, 202604, 1}, {160000010, 202602, 4}, {160000010, 202604, 3}}));
    // Another patient's receipt, and one with no history at all.
    const Receipt other = MakeReceipt(ReOf("1005", "別の名前"), "");
    EXPECT_EQ(claims->CountsByMonth(other, 160000010, 3), (std::vector<std::int64_t>{0, 1, 0}));
    const Receipt stranger = MakeReceipt(ReOf("3001"), "");
    EXPECT_TRUE(claims->PatientOf(stranger).Empty());
  }
}

// Thousands of patients over three months, read on several threads: every
// patient's counts come back as written, by chart number and by name alike.
TEST(EarlierClaims, ManyPatientsAreEachFoundWithTheirOwnCounts) {
  TempDir dir;
  constexpr int kPatients = 3000;
  for (int m = 0; m < 3; ++m) {
    std::string receipts;
    // Patient p is billed (p % 7 + m) times in month m.
    for (int p = 0; p < kPatients; ++p)
      receipts += Receipt_("20260" + std::to_string(m + 1), std::to_string(10000 + p),
                           Si("160000010", p % 7 + m + 1), "患者" + std::to_string(p));
    WriteSjis(dir / "claims" / ("260" + std::to_string(m + 2)) / "jcsvs.uke",
              ClaimText("20260" + std::to_string(m + 2), receipts));
  }
  const auto claims = EarlierClaims::Read(dir / "claims", "claims", 202605, "1234567", 3);
  ASSERT_EQ(claims->ReceiptCount(), 3u * kPatients);
  for (int p = 0; p < kPatients; p += 37) {
    SCOPED_TRACE(p);
    // Treated January to March; the receipt checked is of May, so April has none.
    const std::vector<std::int64_t> expected{0, p % 7 + 3, p % 7 + 2, p % 7 + 1};
    // By chart number (another name), and by name and birth date (another chart).
    EXPECT_EQ(claims->CountsByMonth(MakeReceipt(ReOf(std::to_string(10000 + p), "別名"), ""), 160000010, 4), expected);
    EXPECT_EQ(claims->CountsByMonth(MakeReceipt(ReOf("99999", "患者" + std::to_string(p)), ""), 160000010, 4), expected);
  }
}

TEST_F(EarlierClaimsTest, TellsEachBadFileNamingItAndUsesTheRest) {
  // A dental claim file, a file cut by a line too long, and one of another clinic.
  WriteSjis(dir_ / "claims" / "2605" / "jcsvkk.uke", ClaimText("202605", Receipt_("202604", "1009", ""), "3"));
  WriteBytes(dir_ / "claims" / "2605" / "jcsvkou.uke",
             ToSjis(ClaimText("202605", Receipt_("202604", "1010", Sy("8833421", "1")))) + "SI," +
                 std::string(70000, '1') + "\r\n");
  std::string otherClinic = ClaimText("202605", Receipt_("202604", "1011", Sy("8833421", "1")));
  otherClinic.replace(otherClinic.find("1234567"), 7, "7654321");
  WriteSjis(dir_ / "claims" / "2605" / "jcsvs.uke", otherClinic);
  const auto claims = Read();
  EXPECT_EQ(ProblemFiles(*claims), (std::vector<std::string>{"claims\\notes", "claims\\2605\\jcsvkk.uke",
                                                             "claims\\2605\\jcsvkou.uke", "claims\\2605\\jcsvs.uke"}));
  // The good files are read all the same, the bad ones not at all.
  EXPECT_EQ(claims->ReceiptCount(), 7u);
  EXPECT_EQ(claims->FileCount(), 3u);
  for (const char* chart : {"1009", "1010", "1011"}) {
    const Receipt r = MakeReceipt(ReOf(chart), "");
    EXPECT_TRUE(claims->PatientOf(r).Empty()) << chart;
  }
}

TEST(EarlierClaims, AMissingFolderTurnsTheRulesOffAndIsToldOnce) {
  TempDir dir;
  WriteSjis(dir / "quillet.ini", "earlier-claims=nowhere\\\r\n");
  const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  ASSERT_EQ(loaded.Problems.size(), 1u);
  EXPECT_EQ(U(Describe(loaded.Problems[0])),
            "nowhere\\: earlier-claims のフォルダがありません。前の月の請求による確認はしません");
  EXPECT_TRUE(loaded.Settings.EarlierClaimsPath.empty());
  // Nothing more is said or read for the file checked.
  WriteSjis(dir / "now.uke", ClaimText("202606", Receipt_("202605", "1001", Si("111000110", 1))));
  ClaimFile file;
  ASSERT_TRUE(file.Open(dir / "now.uke"));
  std::vector<FileError> told;
  EXPECT_EQ(ReadEarlierClaimsFor(file, loaded.Settings, told), nullptr);
  EXPECT_TRUE(told.empty());
}

TEST_F(EarlierClaimsTest, TheSettingReadsTheHistoryForTheFileChecked) {
  WriteSjis(dir_ / "quillet.ini", "earlier-claims=claims\r\n");
  const LoadedCheckSettings loaded = ReadCheckSettings(dir_ / "quillet.ini", "quillet.ini");
  EXPECT_TRUE(loaded.Problems.empty());
  WriteSjis(dir_ / "now.uke", ClaimText("202606", Receipt_("202605", "1001", Si("111000110", 1))));
  ClaimFile file;
  ASSERT_TRUE(file.Open(dir_ / "now.uke"));
  std::vector<FileError> told;
  const auto claims = ReadEarlierClaimsFor(file, loaded.Settings, told);
  ASSERT_NE(claims, nullptr);
  // The file's own month and institution chose what was read: the problems, then the months.
  EXPECT_EQ(claims->ClaimMonths(), (std::vector<std::int32_t>{202603, 202604, 202605}));
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(U(Describe(told.back())), "claims: 縦覧に 2026/03～2026/05 の請求（3か月、3ファイル）を使います");
}

// first-visit on a receipt of May 2026 that bills `lines`.
class FirstVisitTest : public EarlierClaimsTest {
 protected:
  std::vector<std::string> Found(const std::string& re, const std::string& lines) {
    CheckSettings settings;
    settings.Earlier = Read();
    std::vector<std::string> found;
    for (const Finding& f : CheckReceipt(MakeReceipt(re, lines), Masters{}, settings))
      if (f.Kind == FindingKind::FirstVisit) found.push_back(std::to_string(f.Line) + " " + f.Code + " " + U(f.Note));
    return found;
  }
};

TEST_F(FirstVisitTest, A初診料WhileLastMonthLeftADiseaseOpen) {
  const std::string firstVisit = "SY,8833421,20260501,1,,,,\r\n" + Si("112007410", 1) + Si("111000110", 1) +
                                 Si("111000110", 1);
  const std::string told = "4 111000110 前月（2026/04 診療）のレセプトに継続中の傷病名（";
  struct Case {
    const char* what;
    std::string re;
    std::string lines;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      // Open in April: told once, on the first 初診料 line, the disease counted.
      {"open last month", ReOf("1001"), firstVisit,
       {told + "1 件）があります。治療が続いていれば初診料は算定できません"}},
      {"an uncoded disease left open", ReOf("1004"), firstVisit,
       {told + "1 件）があります。治療が続いていれば初診料は算定できません"}},
      // The same patient by name and birth date: another chart number and insurer.
      {"the same name and birth date", ReOf("2001", "佐藤　花子"), firstVisit,
       {told + "1 件）があります。治療が続いていれば初診料は算定できません"}},
      {"cured last month", ReOf("1002"), firstVisit, {}},
      {"died last month", ReOf("1003"), firstVisit, {}},
      {"open two months before, none last month", ReOf("1005"), firstVisit, {}},
      {"another patient", ReOf("3001"), firstVisit, {}},
      {"open last month, 再診 only", ReOf("1001"), Si("112007410", 1), {}},
      // The 情報通信機器 初診料 is one too; the 乳幼児加算 of 初診 bills no visit.
      {"初診料（情報通信機器）", ReOf("1001"), Si("111014210", 1),
       {"2 111014210 前月（2026/04 診療）のレセプトに継続中の傷病名（1 件）があります。治療が続いていれば初診料は算定できません"}},
      {"乳幼児加算（初診） alone", ReOf("1001"), Si("111000370", 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Found(c.re, c.lines), c.found);
  }
}

TEST_F(FirstVisitTest, IsAWarningThatTheSwitchTurnsOff) {
  const Receipt receipt = MakeReceipt(ReOf("1001"), Si("111000110", 1));
  CheckSettings settings;
  settings.Earlier = Read();
  auto firstVisits = [&] {
    std::vector<Severity> found;
    for (const Finding& f : CheckReceipt(receipt, Masters{}, settings))
      if (f.Kind == FindingKind::FirstVisit) found.push_back(SeverityOf(f.Kind));
    return found;
  };
  EXPECT_EQ(firstVisits(), std::vector<Severity>{Severity::Warning});
  settings.Enabled[static_cast<std::size_t>(FindingKind::FirstVisit)] = false;
  EXPECT_TRUE(firstVisits().empty());
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

// The window reads the earlier months when it opens a file: the status line
// says which, what could not be read comes in one box, and a 初診料 row of a
// patient still in care is orange with its note.
class EarlierClaimsShown : public ClinicTest {};

TEST_F(EarlierClaimsShown, TheWindowMarksTheRowAndSaysTheMonthsRead) {
  clinic_.Standard();
  clinic_.File("quillet.ini", "earlier-claims=claims\r\n");
  clinic_.File("claims/2605/jcsvs.uke", ClaimText("202605", Receipt_("202604", "1001", Sy("8833421", "1"))));
  clinic_.File("claims/misc/jcsvs.uke", ClaimText("202605", ""));
  clinic_.Claim(ClaimText("202606", Receipt_("202605", "1001", Sy("8833421", "1") + Si("111000110", 1))));
  Form1Model& m = Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "claims\\misc: フォルダ名が請求年月（YYMM、例えば 2303）ではありません。読み飛ばします"}));
  m.ShowReceiptAt(0, 0, 0);
  const Form1Snapshot shown = m.Snapshot();
  EXPECT_EQ(U(shown.TablesInUseNote), "claims: 縦覧に 2026/05 の請求（1か月、1ファイル）を使います");
  EXPECT_EQ(shown.DetailMarks[1], RowMark::SuspectedDisease);
  EXPECT_EQ(U(shown.DetailNotes[1]),
            "橙の行: 前月（2026/04 診療）のレセプトに継続中の傷病名（本態性高血圧症）があります。"
            "治療が続いていれば初診料は算定できません");
  // The problem list checks the file with the same history.
  EXPECT_NE(m.Checks().Earlier, nullptr);
}

}  // namespace
}  // namespace quillet::test
