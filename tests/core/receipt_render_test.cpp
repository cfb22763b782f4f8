// The window model's pure parts on their own: the receipt renderer (a receipt,
// its judgement and its layout in, the window's cells out), the day view and
// the moves among receipts, with no window model and no file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/day_view.hpp"
#include "app/navigation.hpp"
#include "app/receipt_render.hpp"
#include "check/receipt_check.hpp"
#include "clinic_fixture.hpp"
#include "masters/load_masters.hpp"

namespace quillet::test {
namespace {

class ReceiptRenderTest : public ClinicTest {
 protected:
  void SetUp() override {
    clinic_.Standard();
    masters_ = LoadMasters({clinic_.Folder(), "work/"});
    ASSERT_TRUE(masters_.Complete());
  }

  // Renders the receipt of `utf8Lines` (after its RE line) into `cells`, the
  // third of a file of five.
  void Render(const std::string& utf8Lines, ReceiptCells& cells) {
    receipt_ = MakeReceipt("RE,3,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,", utf8Lines);
    layout_ = ReceiptLayout(receipt_);
    judgement_ = JudgeReceipt(receipt_, masters_.View());
    ClearReceiptCells(cells);
    RenderReceipt({receipt_, layout_, judgement_, masters_.View(), 5, file_}, cells);
  }

  LoadedMasters masters_;
  Receipt receipt_;
  ReceiptLayout layout_;
  ReceiptJudgement judgement_;
  std::string file_ = "jcsvs.uke";
};

TEST_F(ReceiptRenderTest, LinesFindingsAndHeaderBecomeCellsMarksAndNotes) {
  ReceiptCells cells;
  Render("SY,8833421,20260901,1,,,01,\r\n"
         "SI,11,1,111000110,,288,1,\r\n"
         "IY,21,1,620098801,3,10,1,\r\n"   // indicated for a disease the receipt lacks
         "IY,21,1,629999999,3,10,1,\r\n",  // a drug the master lacks
         cells);

  struct Row {
    int row;
    const char* name;
    RowMark mark;
    bool noted;
  };
  for (const Row& r : std::vector<Row>{{1, "初診料", RowMark::None, false},
                                       {2, "ロキソプロフェン錠", RowMark::NotIndicated, true},
                                       {3, "629999999", RowMark::Uncoded, true}}) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(U(cells.DetailGrid.Cell(detail_column::Name, r.row)), r.name);
    EXPECT_EQ(cells.DetailMarks.at(static_cast<std::size_t>(r.row)), r.mark);
    EXPECT_EQ(!cells.DetailNotes.at(static_cast<std::size_t>(r.row)).empty(), r.noted);
  }
  EXPECT_EQ(cells.DetailRowCount, 4);
  ASSERT_EQ(cells.FlaggedDrugs.size(), 1u);
  EXPECT_EQ(cells.FlaggedDrugs[0].DrugCode, 620098801);
  EXPECT_EQ(cells.FlaggedDrugs[0].Row, 2);

  EXPECT_EQ(U(cells.DiseaseGrid.Cell(disease_column::Name, 1)), "本態性高血圧症");
  EXPECT_EQ(U(cells.DiseaseGrid.Cell(disease_column::MainDisease, 1)), "主病");
  EXPECT_EQ(cells.DiseaseMarks.at(1), RowMark::None);

  EXPECT_EQ(U(cells.Boxes[box::ReceiptOfCount]), "3/5");
  EXPECT_EQ(U(cells.Boxes[box::PatientName]), " 山田　太郎");
  EXPECT_EQ(U(cells.Boxes[box::ChartNumber]), " 1001");
  EXPECT_EQ(cells.ChartNumber, "1001");
  EXPECT_EQ(cells.TreatmentYear, 26);
  EXPECT_EQ(cells.TreatmentMonth, 10);
  EXPECT_EQ(cells.PreviousMonth, 9);

  // The uncoded drug comes back for the list; the renderer writes no file.
  ASSERT_EQ(cells.Uncoded.size(), 1u);
  EXPECT_EQ(cells.Uncoded[0].Kind, "IY");
  EXPECT_EQ(cells.Uncoded[0].Code, "629999999");
  EXPECT_FALSE(std::filesystem::exists(clinic_ / "no_code.txt"));
  EXPECT_TRUE(cells.BadValues.empty());
}

TEST_F(ReceiptRenderTest, ABadValueComesBackNamingFileLineAndFieldAndStaysAsWritten) {
  ReceiptCells cells;
  Render("TO,40,1,700000001,2,100,1,0X1,\r\n", cells);
  EXPECT_EQ(cells.DetailGrid.Cell(detail_column::Unit, 1), "0X1");
  ASSERT_EQ(cells.BadValues.size(), 1u);
  EXPECT_EQ(cells.BadValues[0].File, "jcsvs.uke");
  EXPECT_EQ(cells.BadValues[0].Line, 2);
  EXPECT_EQ(cells.BadValues[0].Field, to::Unit);
}

TEST_F(ReceiptRenderTest, ClearingEmptiesTheReceiptAreaAndKeepsTheRest) {
  ReceiptCells cells;
  cells.Boxes[box::Prefecture] = "13";
  cells.Boxes[box::GenericRatio] = "50%";
  cells.DetailGrid.Cell(detail_column::Name, 0) = "header";
  Render("SY,8833421,20260901,1,,,,\r\nIY,21,1,629999999,3,10,1,\r\n", cells);
  ASSERT_EQ(cells.DetailMarks.at(1), RowMark::Uncoded);

  ClearReceiptCells(cells);
  EXPECT_EQ(cells.DetailGrid.Cell(detail_column::Name, 1), "");
  EXPECT_EQ(cells.DiseaseGrid.Cell(disease_column::Name, 1), "");
  EXPECT_EQ(cells.DetailMarks.at(1), RowMark::None);
  EXPECT_EQ(cells.DetailNotes.at(1), "");
  EXPECT_TRUE(cells.Uncoded.empty());
  EXPECT_TRUE(cells.FlaggedDrugs.empty());
  EXPECT_EQ(cells.DetailRowCount, 1);
  EXPECT_EQ(cells.Boxes[box::PatientName], "");
  EXPECT_EQ(cells.ChartNumber, "");
  // The facility and the analyses belong to the file, the headers to the grid.
  EXPECT_EQ(cells.Boxes[box::Prefecture], "13");
  EXPECT_EQ(cells.Boxes[box::GenericRatio], "50%");
  EXPECT_EQ(cells.DetailGrid.Cell(detail_column::Name, 0), "header");
}

// An IY line of count `count` with days 1-31 (fields 14-44) as given, from day 1.
std::string DrugLine(const std::string& code, const std::string& count, const std::vector<std::string>& days) {
  std::string line = "IY,21,1," + code + ",1,10," + count;
  for (int field = 8; field <= 44; ++field) {
    const std::size_t day = static_cast<std::size_t>(field - 14);
    line += "," + (field >= 14 && day < days.size() ? days[day] : std::string());
  }
  return line + ",\r\n";
}

TEST_F(ReceiptRenderTest, TheDayViewIsDrawnFromTheRenderedCellsAndTheJudgement) {
  ReceiptCells cells;
  Render(DrugLine("610463147", "2", {"1", "1"}) +       // adds up
             DrugLine("620098801", "3", {"1", "", "1"}) +  // two days for a count of three
             DrugLine("620000001", "1", {"", "1"}) +       // adds up, but no indicated disease
             DrugLine("620000002", "1", {"", "x"}),       // a day that is no number
         cells);
  ASSERT_EQ(cells.DetailMarks.at(3), RowMark::NotIndicated);
  const std::vector<FileError> bad =
      DrawDayView({receipt_, layout_, judgement_, masters_.View(), 5, file_}, cells);

  const StringGrid& g = cells.DetailGrid;
  EXPECT_EQ(g.Cell(2, 0), "1");  // day 1's header
  EXPECT_EQ(g.Cell(32, 0), "31");
  EXPECT_EQ(U(g.Cell(0, 1)), "アムロジピン錠５ｍｇ");
  EXPECT_EQ(g.Cell(1, 2), "3");
  EXPECT_EQ(g.Cell(2 + 2, 2), "1");  // day 3
  EXPECT_EQ(g.Cell(2 + 1, 4), "x");
  EXPECT_EQ(cells.DetailMarks.at(1), RowMark::None);
  EXPECT_NE(cells.DetailMarks.at(2), RowMark::None);
  EXPECT_FALSE(cells.DetailNotes.at(2).empty());
  // The drug marks of the detail layout are not the day view's.
  EXPECT_EQ(cells.DetailMarks.at(3), RowMark::None);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].File, "jcsvs.uke");
  EXPECT_EQ(bad[0].Line, 5);
  EXPECT_EQ(bad[0].Field, 15);  // day 2
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

TEST(NavigationTest, MovesStopAtTheFilesEnds) {
  struct Case {
    std::int32_t current, count;
    std::optional<std::int32_t> previous, next;
  };
  for (const Case& c : std::vector<Case>{{0, 3, std::nullopt, 1},
                                         {1, 3, 0, 2},
                                         {2, 3, 1, std::nullopt},
                                         {0, 1, std::nullopt, std::nullopt},
                                         {0, 0, std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.count));
    EXPECT_EQ(PreviousReceipt(c.current), c.previous);
    EXPECT_EQ(NextReceipt(c.current, c.count), c.next);
  }
}

TEST(NavigationTest, AChartNumberFindsItsFirstReceiptAlsoTypedFullWidth) {
  ReceiptIndex index;
  std::int64_t line = 1;
  for (const char* chart : {"1001", "A7", "A7"}) {
    ReceiptIndexEntry entry;
    entry.ChartNumber = chart;
    entry.LineNumber = line;
    entry.FilePosition = line * 100;
    index.push_back(entry);
    line += 10;
  }
  EXPECT_EQ(ReceiptOfChart(index, "1001"), 0);
  EXPECT_EQ(ReceiptOfChart(index, "A7"), 1);
  EXPECT_EQ(ReceiptOfChart(index, S("Ａ７")), 1);
  EXPECT_EQ(ReceiptOfChart(index, "7"), std::nullopt);
  EXPECT_EQ(ReceiptOfChart(index, ""), std::nullopt);
}

}  // namespace
}  // namespace quillet::test
