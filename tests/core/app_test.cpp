// The main window model: settings, start-up, keys, wheel and the top/end button.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

using AppTest = ClinicTest;

TEST_F(AppTest, SettingsKeyOrderAndCommaRule) {
  struct Case {
    const char* ini;
    const char* workPath;
    const char* editor;
  };
  const Case cases[] = {
      {"wpath=C:\\w\\\r\neditor=notepad.exe\r\n", "C:\\w\\", "notepad.exe"},
      // The first editor line ends the reading.
      {"editor=notepad.exe\r\nwpath=C:\\w\\\r\n", "", "notepad.exe"},
      {"wpath=C:\\w\\,x\r\n", "C:\\w\\", ""},
      {"x,wpath=C:\\w\\\r\n", "", ""},
      {"wpath=a\\\r\nwpath=b\\\r\n", "b\\", ""},
      {"wpath=C:\\w\\,editor=ed.exe\r\n", "C:\\w\\", "ed.exe"},
      {"editor=C:\\Program Files\\ed.exe\r\n", "", "C:\\Program Files\\ed.exe"},
      {"wpath=C:\\w\\\r\neditor=ed", "C:\\w\\", "ed"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    WriteBytes(clinic_ / "kvz.ini", c.ini);
    Form1Model& m = Start("");
    EXPECT_EQ(m.Snapshot().WorkPath, c.workPath) << c.ini;
    EXPECT_EQ(m.Snapshot().EditorPath, c.editor) << c.ini;
  }
}

TEST_F(AppTest, StartWithoutArgumentSetsUpGridsAndShowsNothing) {
  clinic_.Standard();
  Form1Model& m = Start("");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Cell1(0, 0), "ﾚｺ");
  EXPECT_EQ(Cell1(13, 0), "コメント3");
  EXPECT_EQ(U(m.Snapshot().TotalsGrid.Cell(0, 2)), "１");
  EXPECT_EQ(U(m.Snapshot().TotalsGrid.Cell(3, 0)), "一部負担");
  EXPECT_EQ(Cell3(4, 0), "主");
  EXPECT_EQ(m.Snapshot().ReceiptCount, 0);
  EXPECT_EQ(m.Snapshot().ReceiptFileName, "");
  for (int e = 1; e <= Form1Model::kBoxCount; ++e) EXPECT_EQ(m.Snapshot().Box(e), "") << e;
  EXPECT_EQ(m.MastersInUse().Drugs->Count(), 8);
  EXPECT_EQ(m.MastersInUse().Indications->Count(), 5);
  EXPECT_EQ(m.MastersInUse().Diseases->NameCount(), 3);
  EXPECT_EQ(m.MastersInUse().Comments->Count(), 4);
}

// Without kvz.ini nothing is read; a missing master is told, named in the
// window's banner with what is left unmarked, and the receipts are shown.
TEST_F(AppTest, MissingSettingsStopTheStartUpAMissingMasterDoesNot) {
  clinic_.Standard();
  clinic_.Claim("IR,1,13,1,1234567,,医院,202611,\r\nRE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n");
  struct Case {
    const char* missing;
    std::vector<std::string> messages;
    const char* banner;  // what the banner says is left unmarked
  };
  const Case cases[] = {
      {"work/yak.csv", {quillet::test::MissingMasterMessage(clinic_.Folder(), "yak.csv")}, "「マスタにないコード」の印は付けていません"},
      {"work/drdi.csv", {quillet::test::MissingMasterMessage(clinic_.Folder(), "drdi.csv")}, "水色・桃色の印は付けていません"},
      {"work/diag.ref", {quillet::test::MissingMasterMessage(clinic_.Folder(), "diag.ref")}, "「マスタにない病名」と適応病名・禁忌病名の印は付けていません"},
      {"work/comment.yak", {quillet::test::MissingMasterMessage(clinic_.Folder(), "comment.yak")}, "コメントの「マスタにないコード」の印は付けていません"},
  };
  for (const Case& c : cases) {
    clinic_.Standard();
    std::filesystem::remove(clinic_ / c.missing);
    Form1Model& m = Start();
    EXPECT_EQ(Messages(), c.messages) << c.missing;
    EXPECT_EQ(m.Snapshot().ReceiptCount, 1) << c.missing;
    EXPECT_EQ(Edit(5), " 山田　太郎") << c.missing;
    const std::string banner = U(m.Snapshot().MissingMasters);
    // The banner names the master and the places looked at, in full.
    EXPECT_EQ(banner.rfind(c.messages.at(0), 0), 0u) << banner;
    EXPECT_NE(banner.find(c.banner), std::string::npos) << banner;
    EXPECT_EQ(m.Snapshot().SettingsMissingAt, std::filesystem::path()) << c.missing;
  }
  // Two missing: a line each.
  clinic_.Standard();
  std::filesystem::remove(clinic_ / "work/yak.csv");
  std::filesystem::remove(clinic_ / "work/comment.yak");
  const std::string two = U(Start().Snapshot().MissingMasters);
  EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 1) << two;
  EXPECT_NE(two.find("comment.yakが見つかりません"), std::string::npos) << two;
  // Every master there (drdisy.csv, which the window does without, aside): no banner.
  clinic_.Standard();
  EXPECT_EQ(Start().Snapshot().MissingMasters, "");
  // Without kvz.ini no master is loaded, and the window knows where it looked.
  std::filesystem::remove(clinic_ / "kvz.ini");
  Form1Model& m = Start();
  EXPECT_EQ(Messages(), std::vector<std::string>{quillet::test::MissingSettingsMessage(clinic_.Folder())});
  EXPECT_EQ(m.MastersInUse().Drugs, nullptr);
  EXPECT_EQ(m.Snapshot().ReceiptFileName, "");
  EXPECT_EQ(m.Snapshot().SettingsMissingAt, std::filesystem::absolute(clinic_ / "kvz.ini").lexically_normal());
}

// The window paints no mark a missing master would have had to decide: without
// yak.csv the unknown procedure's row is not yellow, without diag.ref the
// unknown disease's row is not.
TEST_F(AppTest, AMissingMasterPaintsNoMarkItWouldHaveToKnow) {
  const std::string claim =
      "IR,1,13,1,1234567,,医院,202611,\r\n"
      "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
      "SY,1234567,20240101,1,,,,\r\n"
      "SI,11,1,111999999,,288,1,\r\n";
  struct Case {
    const char* missing;  // empty: every master there
    int markedDetailRows, markedDiseaseRows;
  };
  const Case cases[] = {{"", 1, 1}, {"work/yak.csv", 0, 1}, {"work/diag.ref", 1, 0}};
  for (const Case& c : cases) {
    clinic_.Standard();
    clinic_.Claim(claim);
    if (*c.missing) std::filesystem::remove(clinic_ / c.missing);
    const Form1Snapshot s = Start().Snapshot();
    auto marked = [](const std::vector<RowMark>& marks) {
      return static_cast<int>(std::count(marks.begin(), marks.end(), RowMark::Uncoded));
    };
    EXPECT_EQ(marked(s.DetailMarks), c.markedDetailRows) << c.missing;
    EXPECT_EQ(marked(s.DiseaseMarks), c.markedDiseaseRows) << c.missing;
  }
}

// A kvz.ini that is there but cannot be read is never said missing: the
// message names it in full, with the line and why.
TEST_F(AppTest, SettingsThatCannotBeReadSayWhereAndWhy) {
  const std::string path = (std::filesystem::absolute(clinic_.Folder()) / "kvz.ini").lexically_normal().string();
  const struct {
    const char* name;
    std::string text;  // kvz.ini's bytes
    std::string message;
  } cases[] = {
      {"a line over 64 KB", "wpath=work/\r\n" + std::string(70000, 'x') + "\r\n",
       "kvz.iniが読めません: " + path + " 2行目: 行が長すぎます（上限65536バイト）"},
      {"a first line over 64 KB, no line end", std::string(65537, 'x'),
       "kvz.iniが読めません: " + path + " 1行目: 行が長すぎます（上限65536バイト）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clinic_.Standard();
    quillet::test::WriteBytes(clinic_ / "kvz.ini", c.text);
    Form1Model& m = Start();
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(m.MastersInUse().Drugs, nullptr);
  }
  // A line at the limit is read.
  clinic_.Standard();
  quillet::test::WriteBytes(clinic_ / "kvz.ini", "wpath=work/\r\n" + std::string(65536, 'x') + "\r\n");
  EXPECT_NE(Start("").MastersInUse().Drugs, nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  // A folder where the file should be is no file: missing, said with the path.
  clinic_.Standard();
  std::filesystem::remove(clinic_ / "kvz.ini");
  std::filesystem::create_directory(clinic_ / "kvz.ini");
  Start();
  EXPECT_EQ(Messages(), std::vector<std::string>{quillet::test::MissingSettingsMessage(clinic_.Folder())});
}

TEST_F(AppTest, MastersInTheCurrentFolderComeFirst) {
  clinic_.Standard();
  clinic_.File("yak.csv", "ここの初診料,x288,111000110,0,0\r\n");
  Form1Model& m = Start("");
  EXPECT_EQ(m.MastersInUse().Drugs->Count(), 1);
}

TEST_F(AppTest, ShortcutKeysReachTheirButtons) {
  clinic_.Standard();
  clinic_.Claim(
      "RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\n"
      "RE,2,1112,202610,二,1,19600101,70,,,,,,1002,\r\n"
      "RE,3,1112,202610,三,1,19600101,70,,,,,,1003,\r\n");
  Form1Model& m = Start();
  m.FormKeyPress('x');
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 1);
  m.FormKeyPress('\x01');
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 2);
  m.FormKeyPress('z');
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 1);
  m.FormKeyPress(' ');
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 0);
  // Upper case and other characters do nothing.
  m.FormKeyPress('X');
  m.FormKeyPress('q');
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 0);
  EXPECT_TRUE(Messages().empty());
  m.FormKeyPress(' ');
  EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルの先頭です"});
}

TEST_F(AppTest, TopEndButtonAndWheel) {
  clinic_.Standard();
  std::string claim = "RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\n";
  for (int i = 0; i < 39; ++i) claim += "SI,11,1,111000110,,288,1,\r\n";
  claim += "RE,2,1112,202610,二,1,19600101,70,,,,,,1002,\r\n";
  for (int i = 0; i < 28; ++i) claim += "SI,11,1,111000110,,288,1,\r\n";
  clinic_.Claim(claim);
  Form1Model& m = Start();
  ASSERT_EQ(m.Snapshot().DetailRowCount, 40);
  m.JumpDetailTopOrBottom();
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 12);
  m.JumpDetailTopOrBottom();
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 1);
  m.FormKeyPress('c');
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 12);
  m.FormKeyPress('\x08');
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 1);

  m.MouseWheel(120);
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 1);
  m.MouseWheel(-120);
  m.MouseWheel(-120);
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 3);
  m.MouseWheel(120);
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 2);
  ASSERT_TRUE(m.SelectDetailRow(m.Snapshot().DetailGrid.RowCount() - 1));
  m.MouseWheel(-120);
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, m.Snapshot().DetailGrid.RowCount() - 1);

  // 28 rows fill rows 1-28: FDetailRowCount 29 always goes to row 1.
  m.ShowNextReceipt();
  ASSERT_EQ(m.Snapshot().DetailRowCount, 29);
  m.JumpDetailTopOrBottom();
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 1);
  m.JumpDetailTopOrBottom();
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 1);
}

// The edge's last resort: a fault out of an event (here memory exhausted
// after the handler did its work) ends that event with its text in a box;
// the window goes on with the next.
TEST_F(AppTest, AFaultEndsItsEventWithItsTextAndTheWindowGoesOn) {
  clinic_.Standard();
  clinic_.Claim("RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\nRE,2,1112,202610,二,1,19600101,70,,,,,,1002,\r\n");
  Form1Model& m = Start();
  m.RunGuarded([&] {
    m.ShowNextReceipt();
    throw std::bad_alloc();
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{std::bad_alloc().what()});
  EXPECT_EQ(Edit(5), " 二");
  m.RunGuarded([&] { m.ShowPreviousReceipt(); });
  EXPECT_EQ(Edit(5), " 一");
  EXPECT_EQ(Messages().size(), 1u);
}

// What the user types or selects reaches the snapshot; a box or cell the
// window lacks is refused and changes nothing.
TEST_F(AppTest, TypingAndSelectingAreEventsTheSnapshotShows) {
  clinic_.Standard();
  Form1Model& m = Start("");
  EXPECT_TRUE(m.TypeInBox(box::ChartSearch, "1001"));
  EXPECT_TRUE(m.TypeInBox(Form1Model::kBoxCount, "x"));
  EXPECT_FALSE(m.TypeInBox(0, "y"));
  EXPECT_FALSE(m.TypeInBox(Form1Model::kBoxCount + 1, "y"));
  const Form1Snapshot typed = m.Snapshot();
  EXPECT_EQ(typed.Box(box::ChartSearch), "1001");
  EXPECT_EQ(typed.Box(Form1Model::kBoxCount), "x");
  EXPECT_EQ(typed.Boxes[0], "");

  struct Case {
    WindowGrid grid;
    int row, col;
    bool taken;
  };
  const Case cases[] = {
      {WindowGrid::Detail, 5, 3, true},
      {WindowGrid::Detail, Form1Model::kDetailRows, 0, false},  // one row past the grid
      {WindowGrid::Detail, 1, -1, false},
      {WindowGrid::Disease, 2, 5, true},
      {WindowGrid::Disease, 2, 6, false},  // one column past the grid
      {WindowGrid::Totals, 3, 1, true},
      {WindowGrid::Totals, -1, 1, false},
  };
  for (const Case& c : cases) {
    const Form1Snapshot before = m.Snapshot();
    EXPECT_EQ(m.SelectCell(c.grid, c.row, c.col), c.taken) << c.row << "," << c.col;
    const Form1Snapshot after = m.Snapshot();
    const StringGrid& grid = c.grid == WindowGrid::Detail    ? after.DetailGrid
                             : c.grid == WindowGrid::Disease ? after.DiseaseGrid
                                                             : after.TotalsGrid;
    const StringGrid& was = c.grid == WindowGrid::Detail    ? before.DetailGrid
                            : c.grid == WindowGrid::Disease ? before.DiseaseGrid
                                                            : before.TotalsGrid;
    EXPECT_EQ(grid.Row, c.taken ? c.row : was.Row) << c.row << "," << c.col;
    EXPECT_EQ(grid.Col, c.taken ? c.col : was.Col) << c.row << "," << c.col;
  }
  // The detail row alone keeps the column.
  EXPECT_TRUE(m.SelectDetailRow(7));
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 7);
  EXPECT_EQ(m.Snapshot().DetailGrid.Col, 3);
  EXPECT_FALSE(m.SelectDetailRow(Form1Model::kDetailRows));
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 7);
}

TEST_F(AppTest, ButtonsCloseThePrescriptionWindow) {
  clinic_.Standard();
  Form1Model& m = Start("");
  for (int b : {4, 7, 8, 17}) {
    m.PrescriptionWindow().Show();
    m.ClickButton(b);
    EXPECT_FALSE(m.Snapshot().Prescriptions.Visible) << "Button" << b;
  }
  // The folder import leaves it open.
  m.PrescriptionWindow().Show();
  m.ImportClaimFolder();
  EXPECT_TRUE(m.Snapshot().Prescriptions.Visible);
}

// A file whose header or closing record the payer would refuse is said once
// when it opens, naming the file, and still shown; a right one says nothing.
TEST_F(AppTest, AClaimFileWithoutARightClosingRecordIsToldOnceWhenItOpens) {
  clinic_.Standard();
  const std::string receipt = "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nHO,06131239,,,1,75,\r\n"
                              "SY,8833421,20150401,1,,,01,\r\n";
  const std::string ir = "IR,1,13,1,1234567,,医院,202611,00,\r\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> messages;
  } cases[] = {
      {"a right closing record", ir + receipt + "GO,1,75,99\r\n", {}},
      {"none: the file was cut short", ir + receipt,
       {"cut.uke はこのままでは請求できません:\nGO 4行目: GOレコード（診療報酬請求書）がありません。"
        "ファイルが途中で切れていないか確かめてください"}},
      {"a wrong count and a claim month that is no date",
       "IR,1,13,1,1234567,,医院,Bad_Date,00,\r\n" + receipt + "GO,2,75,99\r\n",
       {"cut.uke はこのままでは請求できません:\nIR 1行目: 請求年月は西暦の年と月の6桁（例 202611）です\n"
        "GO 5行目: GOレコードの総件数 2 がレセプトの保険・公費の数の合計 1 と合いません"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSjis(clinic_ / "work/cut.uke", c.text);
    Form1Model& m = Start("work/cut.uke");
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(m.Snapshot().FileNote.empty(), c.messages.empty());
    EXPECT_EQ(m.Snapshot().ReceiptCount, 1);  // shown all the same
    EXPECT_EQ(Edit(box::PatientName), " 山田　太郎");
  }
}

}  // namespace
}  // namespace quillet::test
