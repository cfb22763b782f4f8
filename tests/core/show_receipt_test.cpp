// Showing a receipt: header boxes, totals, diseases, navigation and file choice.
#include <gtest/gtest.h>

#include "clinic_fixture.hpp"
#include "view/dates.hpp"

namespace quillet::test {
namespace {

using ShowReceiptTest = ClinicTest;

TEST_F(ShowReceiptTest, HeaderBoxesAndTreatmentMonth) {
  clinic_.Standard();
  clinic_.Claim(
      "RE,3,1112,202401,山田　太郎,1,19991231,70,,,,特記,,0042,\r\n"
      "HO,06123456,記号,番号,2,1200,,,,,,300,\r\n"
      "KO,10123456,1111111,,2,1200,100,\r\n"
      "KO,21123456,2222222,,1,600,50,\r\n"
      "KO,51123456,3333333,,1,300,0,\r\n"
      "RE,4,1112,202412,鈴木　花子,3,20010203,80,,,,,,0043,\r\n"
      "RE,5,1112,,短い,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Edit(16), "3/3");
  EXPECT_EQ(Edit(17), "2024年01月");
  EXPECT_EQ(Edit(7), "1999年12月31日");
  EXPECT_EQ(Edit(6), " 男");
  EXPECT_EQ(Edit(18), "70");
  EXPECT_EQ(Edit(14), "特記");
  EXPECT_EQ(Edit(4), " 0042");
  EXPECT_EQ(m.Snapshot().ChartNumber, "0042");
  EXPECT_EQ(m.Snapshot().TreatmentYear, 24);
  EXPECT_EQ(m.Snapshot().TreatmentMonth, 1);
  EXPECT_EQ(m.Snapshot().PreviousYear, 23);
  EXPECT_EQ(m.Snapshot().PreviousMonth, 12);
  EXPECT_EQ(Edit(8), "06123456");
  EXPECT_EQ(Edit(9), "記号");
  EXPECT_EQ(Edit(19), "番号");
  EXPECT_EQ(Edit(10), "10123456");
  EXPECT_EQ(Edit(11), "1111111");
  EXPECT_EQ(Edit(12), "21123456");
  EXPECT_EQ(Edit(13), "2222222");
  auto row = [&](int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 4; ++c) cells.push_back(U(m.Snapshot().TotalsGrid.Cell(c, r)));
    return cells;
  };
  EXPECT_EQ(row(1), (std::vector<std::string>{"保険", "2", "1200", "300"}));
  EXPECT_EQ(row(2), (std::vector<std::string>{"１", "2", "1200", "100"}));
  EXPECT_EQ(row(3), (std::vector<std::string>{"２", "1", "600", "50"}));
  // A third public expense gets a row of its own instead of being lost.
  ASSERT_EQ(m.Snapshot().TotalsGrid.RowCount(), 5);
  EXPECT_EQ(row(4), (std::vector<std::string>{"３", "1", "300", "0"}));

  // The next patient: nothing of the previous one stays; an unknown sex code
  // leaves the box empty; December's previous month is November.
  m.ShowNextReceipt();
  EXPECT_EQ(Edit(6), "");
  EXPECT_EQ(Edit(14), "");
  EXPECT_EQ(Edit(8), "");
  EXPECT_EQ(Edit(10), "");
  EXPECT_EQ(Edit(12), "");
  EXPECT_EQ(Edit(7), "2001年02月03日");
  EXPECT_EQ(m.Snapshot().TotalsGrid.RowCount(), 4);
  EXPECT_EQ(row(2), (std::vector<std::string>{"１", "", "", ""}));
  EXPECT_EQ(m.Snapshot().PreviousYear, 24);
  EXPECT_EQ(m.Snapshot().PreviousMonth, 11);
  // A receipt whose RE line stops early keeps nothing of the patient before.
  m.ShowNextReceipt();
  EXPECT_EQ(Edit(5), " 短い");
  EXPECT_EQ(Edit(4), "");
  EXPECT_EQ(m.Snapshot().ChartNumber, "");
  EXPECT_EQ(m.Snapshot().TreatmentMonth, 0);
}

// A repeated HO and KO pair: the grid keeps the first HO's figures, and the
// repeated KO is no second public expense.
TEST_F(ShowReceiptTest, ARepeatedPayerPairKeepsTheFirstOnTheGrid) {
  clinic_.Standard();
  clinic_.Claim(
      "RE,1,1122,202401,山田　太郎,1,19991231,70,,,,,,0042,\r\n"
      "HO,06123456,,,2,1200,,,,,,300,\r\n"
      "KO,10123456,1111111,,2,1200,100,\r\n"
      "HO,06123456,,,1,999,,,,,,0,\r\n"
      "KO,10123456,1111111,,1,999,0,\r\n"
      "SI,11,2,111000110,,1200,1,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Edit(8), "06123456");
  EXPECT_EQ(U(m.Snapshot().TotalsGrid.Cell(2, 1)), "1200");
  EXPECT_EQ(U(m.Snapshot().TotalsGrid.Cell(2, 2)), "1200");
  EXPECT_EQ(U(m.Snapshot().TotalsGrid.Cell(2, 3)), "");
  EXPECT_EQ(Edit(12), "");  // no second public expense
}

// The organ donor's part of a transplant recipient's receipt: its disease
// stays off the disease grid, its lines follow the recipient's under a heading
// row, and a TS that does not add up marks the heading with the lines' sum.
TEST_F(ShowReceiptTest, TheOrganDonorsPartFollowsUnderAHeading) {
  const std::string recipient =
      "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
      "HO,06131234,,,1,298,\r\n"
      "SY,8833421,20260901,1,,,,\r\n"
      "SI,11,1,111000110,,288,1,,,,,,,1\r\n"
      "IY,21,1,620098801,1,10,1,,,,,,,1\r\n"
      "TI,1,1,13,1,1399999,,提供病院,,\r\n"
      "TR,1,1992,202610,,1,19700101,,,,,,,2001,,,,\r\n";
  const std::string donor =
      "SY,7243003,20261001,1,,,,\r\n"
      "IY,21,1,620098801,1,10,1,,,,,,,,1\r\n"
      "IY,21,1,610463147,1,0,1,,,,,,,,1\r\n";  // hypertension only: not indicated for the donor
  for (const char* ts : {"TS,1,10,,\r\n", "TS,1,70,,\r\n"}) {
    SCOPED_TRACE(ts);
    clinic_.Standard().Claim(recipient + ts + donor);
    Form1Model& m = Start();
    const Form1Snapshot shot = m.Snapshot();
    EXPECT_EQ(Cell3(1, 1), "本態性高血圧症");
    EXPECT_EQ(Cell3(1, 2), "");
    std::vector<std::string> rows;
    for (int r = 1; r <= 5; ++r) rows.push_back(Cell1(0, r) + " " + Cell1(3, r));
    const bool adds = std::string(ts) == "TS,1,10,,\r\n";
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "SI 初診料", "IY ロキソプロフェン錠",
                        adds ? "TI ＜臓器提供者分＞実日数1日 合計10点 腎提供者 提供病院"
                             : "TI ＜臓器提供者分＞実日数1日 合計70点 腎提供者 提供病院　臓器提供者分の合計 70点、明細の合計 10点",
                        "SY 腰痛症", "IY ロキソプロフェン錠"}));
    // The recipient's drug is not indicated (lumbago is the donor's); the
    // donor's is; the heading is marked when its TS does not add up.
    EXPECT_EQ(MarkNumbers({shot.DetailMarks.begin() + 1, shot.DetailMarks.begin() + 6}),
              (std::vector<int>{0, 2, adds ? 0 : 1, 0, 0}));
    EXPECT_EQ(MarkNumbers(shot.TotalsMarks)[1], 0);  // the HO adds up without the donor's lines
    // The notes tell each drug against its own patient's diseases.
    EXPECT_NE(U(shot.DetailNotes.at(2)).find("レセプトの病名: 本態性高血圧症"), std::string::npos);
    EXPECT_EQ(U(shot.DetailNotes.at(3)), adds ? "" : "黄の行: 臓器提供者分の合計 70点、明細の合計 10点");
    EXPECT_NE(U(shot.DetailNotes.at(6)).find("臓器提供者の病名: 腰痛症"), std::string::npos);
  }
}

TEST_F(ShowReceiptTest, EraDatesBecomeWestern) {
  clinic_.Standard();
  // 平成31年1月 and 昭和50年3月15日; a disease started 令和元年5月1日.
  clinic_.Claim("RE,1,1112,43101,昔　太郎,2,3500315,70,,,,,,1,\r\nSY,8833421,5010501,1,,,,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Edit(17), "2019年01月");
  EXPECT_EQ(Edit(7), "1975年03月15日");
  EXPECT_EQ(m.Snapshot().TreatmentYear, 19);
  EXPECT_EQ(m.Snapshot().TreatmentMonth, 1);
  EXPECT_EQ(m.Snapshot().PreviousYear, 18);
  EXPECT_EQ(Cell3(2, 1), "2019年05月01日");
  EXPECT_EQ(U(FormatYearMonth("2024")), "2024年月");
  EXPECT_EQ(U(FormatDate("19991231")), "1999年12月31日");
}

TEST_F(ShowReceiptTest, DiseaseRowsNamesModifiersOutcomesAndMarks) {
  clinic_.Standard();
  clinic_.Claim(
      "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
      "SY,8833421,20240101,1,,,01,\r\n"
      "SY,5319009,20240301,2,20562001,,,補足\r\n"
      "SY,7243003,20240301,3,205620,,,\r\n"
      "SY,7243003,20240301,4,20562,,,\r\n"
      "SY,7243003,20240301,9,205,,,\r\n"
      "SY,0000999,20240301,,,風邪,,\r\n"
      "SY,1234567,20240301,1,9999,,,\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(Cell3(0, 1), "1");
  EXPECT_EQ(Cell3(1, 1), "本態性高血圧症");
  EXPECT_EQ(Cell3(2, 1), "2024年01月01日");
  EXPECT_EQ(Cell3(3, 1), "繰越");
  EXPECT_EQ(Cell3(4, 1), "主病");
  EXPECT_EQ(Cell3(1, 2), "胃潰瘍,急性,左");
  EXPECT_EQ(Cell3(3, 2), "治癒");
  EXPECT_EQ(Cell3(5, 2), "補足");
  // 6 bytes: the second group "20" is looked up as it is and not found.
  EXPECT_EQ(Cell3(1, 3), "腰痛症,急性");
  EXPECT_EQ(m.Snapshot().DiseaseMarks[3], RowMark::Uncoded);
  // 5 bytes: only the first group.
  EXPECT_EQ(Cell3(1, 4), "腰痛症,急性");
  EXPECT_EQ(m.Snapshot().DiseaseMarks[4], RowMark::None);
  EXPECT_EQ(Cell3(3, 4), "中止");
  // 3 bytes: ignored; outcome 9: empty.
  EXPECT_EQ(Cell3(1, 5), "腰痛症");
  EXPECT_EQ(Cell3(3, 5), "");
  EXPECT_EQ(Cell3(3, 3), "死亡");
  EXPECT_EQ(Cell3(1, 6), "(非コード)風邪");
  EXPECT_EQ(m.Snapshot().DiseaseMarks[6], RowMark::Uncoded);
  EXPECT_EQ(Cell3(1, 7), "1234567");
  EXPECT_EQ(m.Snapshot().DiseaseMarks[7], RowMark::Uncoded);
  EXPECT_EQ(m.Snapshot().DiseaseCodes, (std::vector<std::int32_t>{8833421, 5319009, 7243003, 7243003, 7243003}));
  EXPECT_EQ(m.Snapshot().DiseaseMarks[1], RowMark::None);
}

TEST_F(ShowReceiptTest, NoCapacityDropsDiseasesOrDetailRows) {
  clinic_.Standard();
  std::string claim = "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n";
  for (int i = 0; i < 30; ++i) claim += "SY,7243003,20240301,1,,,,\r\n";
  for (int i = 0; i < 100; ++i) claim += "SI,11,1,111000110,,288,1,,,,,,," + std::to_string(i) + ",\r\n";
  claim += "RE,2,1112,202610,次,1,19600101,70,,,,,,1002,\r\nSY,8833421,20240101,1,,,,\r\n";
  clinic_.Claim(claim);
  Form1Model& m = Start();
  EXPECT_EQ(m.Snapshot().DiseaseCodes.size(), 30u);
  EXPECT_EQ(m.Snapshot().DiseaseGrid.RowCount(), 31);
  EXPECT_EQ(Cell3(0, 30), "30");
  EXPECT_EQ(m.Snapshot().DetailRowCount, 101);
  EXPECT_EQ(m.Snapshot().DetailGrid.RowCount(), 101);
  EXPECT_EQ(Cell1(13, 100), "99");
  // The next receipt goes back to the usual grid sizes and keeps nothing.
  m.ShowNextReceipt();
  EXPECT_EQ(m.Snapshot().DetailGrid.RowCount(), 80);
  EXPECT_EQ(m.Snapshot().DiseaseGrid.RowCount(), 24);
  EXPECT_EQ(Cell3(1, 2), "");
  EXPECT_EQ(Cell1(3, 1), "");
}

TEST_F(ShowReceiptTest, NavigationMessagesAndChartNumberSearch) {
  clinic_.Standard();
  clinic_.Claim(
      "RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\n"
      "RE,2,1112,202610,二,1,19600101,70,,,,,,1002 ,\r\n"
      "RE,3,1112,202610,三,1,19600101,70,,,,,,1001,\r\n");
  Form1Model& m = Start();
  struct Case {
    const char* typed;
    int expected;  // -1: not found
  };
  const Case cases[] = {{"1001", 0}, {"1002", -1}, {"1002 ", 1}, {"１００１", 0}, {"１００２　", 1}, {"001001", -1}, {"", -1}};
  for (const Case& c : cases) {
    m.ShowReceiptAt(2, 0, 0);
    m.TypeInBox(box::ChartSearch, ToSjis(c.typed));
    ui_.Messages.clear();
    m.ShowReceiptOfChart();
    if (c.expected < 0) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"見つかりません"}) << c.typed;
      EXPECT_EQ(m.Snapshot().CurrentReceipt, 2);
    } else {
      EXPECT_TRUE(Messages().empty()) << c.typed;
      EXPECT_EQ(m.Snapshot().CurrentReceipt, c.expected) << c.typed;
    }
  }
}

TEST_F(ShowReceiptTest, NavigationWithoutAFileAndWithOneReceipt) {
  clinic_.Standard();
  Form1Model& m = Start("");
  m.ShowNextReceipt();
  m.ShowPreviousReceipt();
  m.ShowReceiptOfChart();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"ファイルの末尾です", "ファイルの先頭です", "見つかりません"}));

  clinic_.Claim("RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\n", "jcsvk.uke");
  ui_.Messages.clear();
  m.OpenNationalInsuranceFile();
  EXPECT_EQ(m.Snapshot().ReceiptFileName, "work/jcsvk.uke");
  EXPECT_EQ(Edit(5), " 一");
  m.ShowNextReceipt();
  m.ShowPreviousReceipt();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"ファイルの末尾です", "ファイルの先頭です"}));
  // A file button whose file is missing.
  m.OpenLateElderlyFile();
  EXPECT_EQ(Messages().back(), "ファイル不明です");
  EXPECT_EQ(m.Snapshot().ReceiptCount, 0);
  EXPECT_EQ(m.Snapshot().ReceiptFileName, "work/jcsvkou.uke");
}

TEST_F(ShowReceiptTest, LeavingTheDayViewRestoresLayoutAndRows) {
  clinic_.Standard();
  clinic_.Claim("RE,1,1112,202610,一,1,19600101,70,,,,,,1001,\r\nSI,11,1,111000110,,288,1,\r\n"
                "RE,2,1112,202610,二,1,19600101,70,,,,,,1002,\r\nSI,11,1,111000110,,288,1,\r\n");
  Form1Model& m = Start();
  // The day view puts day 2 where the detail layout has the names.
  auto fakeDayView = [&] {
    m.ToggleDayView();
    ASSERT_TRUE(m.Snapshot().DayViewShown);
    ASSERT_EQ(Cell1(3, 0), "2");
    ASSERT_EQ(m.Snapshot().DetailGrid.ColWidth(3), 20);
    ASSERT_EQ(Cell1(0, 1), "初診料");
  };
  // Next with a next receipt: shown in the detail layout.
  fakeDayView();
  m.ShowNextReceipt();
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 1);
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(3, 0), "診療/薬剤/器材/コメント");
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(3), 280);
  // Next at the end: the receipt on show comes back in the detail layout.
  fakeDayView();
  m.ShowNextReceipt();
  EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルの末尾です"});
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(3, 1), "初診料");
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(3), 280);
  // A file that cannot be opened: no receipt, no day view left in the rows.
  fakeDayView();
  m.OpenNationalLateElderlyFile();
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(3, 1), "");
  EXPECT_EQ(Cell1(0, 1), "");
}

}  // namespace
}  // namespace quillet::test
