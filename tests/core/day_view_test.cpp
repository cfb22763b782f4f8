// The day view: rows turned into a calendar of the month, the marks of rows
// whose day counts do not add up, and the way back to the detail layout.
#include <gtest/gtest.h>

#include <map>

#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

// A claim record: the kind, then fields 2 .. last (absent ones empty), each
// closed by a comma.
std::string Record(const std::string& kind, const std::map<int, std::string>& fields, int last) {
  std::string line = kind;
  for (int k = 2; k <= last; ++k) {
    auto it = fields.find(k);
    line += "," + (it == fields.end() ? std::string() : it->second);
  }
  return line + ",\r\n";
}

// SI and IY lines carry days 1-31 in fields 14-44, TO lines in fields 18-48.
std::string Detail(const std::string& kind, const std::string& code, const std::string& count,
                   const std::map<int, std::string>& days) {
  const int firstDayField = kind == "TO" ? 18 : 14;
  std::map<int, std::string> fields{{2, "21"}, {3, "1"}, {4, code}, {5, "1"}, {6, "10"}, {7, count}};
  for (const auto& [day, value] : days) fields[firstDayField + day - 1] = value;
  return Record(kind, fields, firstDayField + 30);
}

std::map<int, std::string> Daily(int from, int to, const std::string& value = "1") {
  std::map<int, std::string> days;
  for (int d = from; d <= to; ++d) days[d] = value;
  return days;
}

class DayViewTest : public ClinicTest {
 protected:
  Form1Model& ShowLines(const std::string& lines, const std::string& more = "") {
    clinic_.Standard();
    clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n" + lines + more);
    return Start();
  }
  RowMark Mark(int row) const { return model_->Snapshot().DetailMarks[static_cast<std::size_t>(row)]; }
  std::vector<std::vector<std::string>> Cells() const {
    std::vector<std::vector<std::string>> cells;
    const StringGrid& g = model_->Snapshot().DetailGrid;
    for (int r = 0; r < g.RowCount(); ++r) {
      cells.emplace_back();
      for (int c = 0; c < g.ColCount(); ++c) cells.back().push_back(g.Cell(c, r));
    }
    return cells;
  }
};

TEST_F(DayViewTest, RowsBecomeACalendarAndRowsThatDoNotAddUpAreMarked) {
  auto day3Twice = Daily(1, 14);
  day3Twice[3] = "2";
  auto seven = Daily(1, 5);
  seven[6] = "2";
  auto toDays = Daily(1, 1, "3");
  toDays[31] = "4";
  Form1Model& m = ShowLines(Detail("IY", "610463147", "14", Daily(1, 14)) +  // 1: adds up
                            Detail("IY", "620000001", "14", day3Twice) +     // 2: 15 against 14
                            Detail("SI", "111000110", "", {}) +              // 3: "0" against ""
                            Detail("IY", "620000001", "07", seven) +         // 4: "7" against "07"
                            Detail("TO", "700000001", "7", toDays) +         // 5: days from field 18
                            "CO,21,1,850100003,\r\n" +                       // 6: comment
                            Detail("IY", "999999999", "1", {{1, "1"}}));     // 7: uncoded, adds up
  // Without diseases the drug of row 1 has no indicated disease: marked 2 on show.
  ASSERT_EQ(Mark(1), RowMark::NotIndicated);
  ASSERT_EQ(Mark(7), RowMark::Uncoded);
  m.FormKeyPress('v');
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(m.Snapshot().DayViewShown);

  EXPECT_EQ(Cell1(0, 0), "診療/薬剤/器材/コメント");
  EXPECT_EQ(Cell1(1, 0), "数");
  for (int c = 2; c <= 32; ++c) EXPECT_EQ(Cell1(c, 0), std::to_string(c - 1)) << c;
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(0), 100);
  for (int c = 1; c <= 32; ++c) EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(c), 20) << c;
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(33), 64);

  EXPECT_EQ(Cell1(0, 1), "アムロジピン錠５ｍｇ");
  EXPECT_EQ(Cell1(1, 1), "14");
  for (int c = 2; c <= 15; ++c) EXPECT_EQ(Cell1(c, 1), "1") << c;
  for (int c = 16; c <= 32; ++c) EXPECT_EQ(Cell1(c, 1), "") << c;
  EXPECT_EQ(Cell1(4, 2), "2");
  EXPECT_EQ(Cell1(1, 3), "");
  EXPECT_EQ(Cell1(1, 4), "07");
  EXPECT_EQ(Cell1(0, 5), "ガーゼ");
  EXPECT_EQ(Cell1(2, 5), "3");
  EXPECT_EQ(Cell1(32, 5), "4");
  EXPECT_EQ(Cell1(0, 6), "特記事項");
  for (int c = 1; c <= 32; ++c) EXPECT_EQ(Cell1(c, 6), "") << c;
  EXPECT_EQ(Cell1(0, 7), "999999999");
  // Right of day 31 nothing is left of the detail layout's later fields (the
  // TO row's day 31 stood in column 47): nothing reads as a 32nd day.
  const auto cells = Cells();
  for (std::size_t r = 0; r < cells.size(); ++r)
    for (std::size_t c = 33; c < cells[r].size(); ++c) EXPECT_EQ(cells[r][c], "") << r << "," << c;

  // Row 0 is the header row. Counts are numbers: the empty count without days
  // (row 3) and "07" with seven days (row 4) add up; the TO row's 3 and 4 add
  // up to its 7.
  const std::vector<RowMark> expected{RowMark::None, RowMark::None, RowMark::Uncoded, RowMark::None,
                                       RowMark::None, RowMark::None, RowMark::None,    RowMark::None};
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(Mark(r), expected[static_cast<std::size_t>(r)]) << "row " << r;
}

TEST_F(DayViewTest, AnEmptyNameEndsTheConversionAfterItsRow) {
  // A code the master lacks and that is empty leaves column 3 empty.
  Form1Model& m = ShowLines(Detail("IY", "", "1", {{1, "1"}}) + Detail("IY", "610463147", "2", {{2, "2"}}));
  m.ToggleDayView();
  EXPECT_EQ(Cell1(0, 1), "");
  EXPECT_EQ(Cell1(2, 1), "1");
  // The second row keeps the detail layout.
  EXPECT_EQ(Cell1(0, 2), "IY");
  EXPECT_EQ(Cell1(3, 2), "アムロジピン錠５ｍｇ");
  EXPECT_EQ(Cell1(14, 2), "2");
}

TEST_F(DayViewTest, PressingTwiceShowsTheReceiptAsBefore) {
  Form1Model& m = ShowLines(Detail("IY", "610463147", "14", Daily(1, 14)) + "CO,21,1,850100003,\r\n");
  const auto before = Cells();
  const auto marksBefore = m.Snapshot().DetailMarks;
  const auto widthsBefore = m.Snapshot().DetailGrid.ColWidths();
  m.FormKeyPress('v');
  ASSERT_NE(Cells(), before);
  m.FormKeyPress('v');
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(m.Snapshot().DetailMarks, marksBefore);
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidths(), widthsBefore);
  EXPECT_EQ(Cell1(11, 0), "コメント1");
  EXPECT_EQ(Cell1(20, 0), "");
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(20), 64);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DayViewTest, NavigationLeavesTheDayView) {
  Form1Model& m = ShowLines(Detail("IY", "610463147", "1", {{1, "1"}}),
                            "RE,2,1112,202610,鈴木　花子,2,19600101,70,,,,,,1002,\r\n" +
                                Detail("IY", "620000001", "2", {{2, "2"}}));
  m.FormKeyPress('v');
  m.FormKeyPress('x');
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(0, 0), "ﾚｺ");
  EXPECT_EQ(Cell1(3, 1), "ムコスタ錠");
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(3), 280);
}

TEST_F(DayViewTest, WithoutAReceiptOnlyTheHeadersChange) {
  clinic_.Standard();
  Form1Model& m = Start("");
  m.FormKeyPress('v');
  EXPECT_TRUE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(2, 0), "1");
  for (int r = 1; r < m.Snapshot().DetailGrid.RowCount(); ++r) EXPECT_EQ(Cell1(0, r), "") << r;
  // The way back has no receipt to show: the detail layout comes back, no error.
  m.FormKeyPress('v');
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(2, 0), "負担");
  EXPECT_EQ(m.Snapshot().DetailGrid.ColWidth(3), 280);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DayViewTest, DayCountThatIsNoNumberIsShownMarkedAndToldWithItsLine) {
  Form1Model& m = ShowLines(Detail("IY", "610463147", "1", {{1, "1"}}) + Detail("IY", "620000001", "1", {{1, "x"}}) +
                            Detail("IY", "620098801", "1", {{1, "1"}}));
  m.FormKeyPress('v');
  // The file and the line (3: after the RE line and the first IY line).
  EXPECT_EQ(Messages(), std::vector<std::string>{"jcsvs.uke 3行目: 'x' は有効な整数値ではありません"});
  EXPECT_TRUE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(0, 2), "ムコスタ錠");
  EXPECT_EQ(Cell1(2, 2), "x");
  EXPECT_EQ(Mark(2), RowMark::Uncoded);  // a day that is no number never adds up
  EXPECT_EQ(Cell1(0, 3), "ロキソプロフェン錠");  // the rows after it are converted too
  EXPECT_EQ(Mark(3), RowMark::None);
  m.FormKeyPress('v');
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(Cell1(0, 2), "IY");
  EXPECT_EQ(Cell1(3, 3), "ロキソプロフェン錠");
}

TEST_F(DayViewTest, RowsOfALongReceiptBeyondTheGridsOwnAreConverted) {
  std::string lines;
  for (int i = 0; i < 84; ++i) lines += Detail("IY", "620000001", "1", {{1, "1"}});
  lines += Detail("IY", "620000001", "3", {{1, "1"}});
  Form1Model& m = ShowLines(lines);
  ASSERT_EQ(m.Snapshot().DetailRowCount, 86);
  m.ToggleDayView();
  EXPECT_EQ(Cell1(0, 84), "ムコスタ錠");
  EXPECT_EQ(Mark(84), RowMark::None);
  EXPECT_EQ(Mark(85), RowMark::Uncoded);
}

}  // namespace
}  // namespace quillet::test
