// Every mark explained: the note of each marked row (its colour, what the
// check found, the drug and the diseases concerned), the status line that
// follows the current row, a click on a marked row, and the caption of a
// wrong total.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/mark_notes.hpp"
#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

// A detail line with day 1 marked (field 14), so that its days add up unless `count` says otherwise.
std::string OnDayOne(const std::string& head, int count) {
  return head + "," + std::to_string(count) + ",,,,,,,1,\r\n";
}

class MarkNotesTest : public ClinicTest {
 protected:
  // Diseases: 1 胃潰瘍 (main), 2 a code the master lacks, 3 a start after the
  // treatment month, 4 a disease marked 疑い and open since 2024. Detail rows: 1 an
  // unknown code, 2 a drug neither disease indicates, 3 a drug contraindicated
  // with 胃潰瘍, 4 a drug whose count is 2 on one day. The HO line claims
  // points and days the lines do not give.
  Form1Model& StartMarked() {
    std::string diseases(ClinicFixture::kDiseases);
    diseases += "疑い                             8002\r\n";
    clinic_.Standard().Diseases(diseases);
    clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                  "HO,06123456,記号,番号,2,1200,,,,,,300,\r\n"
                  "SY,5319009,20240101,1,,,01,\r\n"
                  "SY,1234567,20240301,1,,,,\r\n"
                  "SY,7243003,20261201,1,,,,\r\n"
                  "SY,7243003,20240101,1,8002,,,\r\n" +
                  OnDayOne("SI,11,1,111999999,,288", 1) + OnDayOne("IY,21,1,610463147,1,10", 1) +
                  OnDayOne("IY,21,1,620098801,1,10", 1) + OnDayOne("IY,21,1,620000099,1,10", 2));
    return Start();
  }
};

TEST_F(MarkNotesTest, EachMarkedRowSaysWhyInWords) {
  Form1Model& m = StartMarked();
  const Form1Snapshot s = m.Snapshot();
  struct Case {
    const char* what;
    const std::vector<std::string>& notes;
    int row;
    std::vector<std::string> parts;  // in this order
  };
  const Case cases[] = {
      {"unknown code", s.DetailNotes, 1, {"黄の行: ", "マスタ(yak.csv)にないコード SI:111999999"}},
      {"not indicated", s.DetailNotes, 2,
       {"水色の行: ", "アムロジピン錠５ｍｇ", "適応病名: 本態性高血圧症", "レセプトの病名: 胃潰瘍、腰痛症"}},
      {"contraindicated", s.DetailNotes, 3, {"桃色の行: ", "ロキソプロフェン錠", "禁忌の病名: 胃潰瘍"}},
      {"unknown disease", s.DiseaseNotes, 2, {"黄の行: ", "病名マスタ(diag.ref)にないコード 1234567"}},
      {"start after the month", s.DiseaseNotes, 3, {"赤の行: ", "2026"}},
      {"doubtful disease left open", s.DiseaseNotes, 4, {"橙の行: ", "疑い病名が開始日"}},
      {"points and days", s.TotalsNotes, 1, {"黄の行: ", "請求点 1200点、明細の合計 ", "実日数 2、明細に印のある日は 1日"}},
  };
  for (const Case& c : cases) {
    const std::string note = U(c.notes.at(static_cast<std::size_t>(c.row)));
    std::size_t at = 0;
    for (const std::string& part : c.parts) {
      at = note.find(part, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << part << " in " << note;
      if (at == std::string::npos) break;
    }
  }
  // Rows without a mark say nothing; the main disease shows as a word.
  EXPECT_EQ(s.DetailNotes.at(5), "");
  EXPECT_EQ(s.DiseaseNotes.at(1), "");
  EXPECT_EQ(Cell3(4, 1), "主病");
  // The caption under the totals grid, without a hover.
  EXPECT_EQ(U(s.PointsSums).rfind("保険: 請求点 1200点、明細の合計 ", 0), 0u) << U(s.PointsSums);
  // The legend calls each colour as the notes do: every colour a note names
  // heads an entry of the legend.
  std::set<std::string> legendColours;
  for (const MarkLegendEntry& e : MarkLegend()) {
    const std::string text = U(e.Text);
    legendColours.insert(text.substr(0, text.find(": ")));
  }
  for (const Case& c : cases) {
    const std::string note = U(c.notes.at(static_cast<std::size_t>(c.row)));
    EXPECT_EQ(legendColours.count(note.substr(0, note.find("の行: "))), 1u) << note;
  }
}

TEST_F(MarkNotesTest, StatusLineFollowsTheCurrentRowAndAClickSaysWhy) {
  Form1Model& m = StartMarked();
  // After showing: the detail grid's first row.
  EXPECT_EQ(U(m.Snapshot().RowNote).rfind("黄の行: マスタ", 0), 0u);
  ASSERT_TRUE(m.SelectCell(WindowGrid::Disease, 4, 1));
  EXPECT_EQ(U(m.Snapshot().RowNote).rfind("橙の行: ", 0), 0u);
  ASSERT_TRUE(m.SelectCell(WindowGrid::Totals, 1, 2));
  EXPECT_EQ(U(m.Snapshot().RowNote).rfind("黄の行: 請求点", 0), 0u);
  m.MouseWheel(-120);  // the wheel walks the detail rows: row 2
  EXPECT_EQ(U(m.Snapshot().RowNote).rfind("水色の行: ", 0), 0u);
  ASSERT_TRUE(m.SelectDetailRow(5));
  EXPECT_EQ(m.Snapshot().RowNote, "");

  // A click says nothing in a box; the key i says why a row is coloured, as the status line does.
  struct Click {
    int row;
    std::vector<std::string> messages;
  };
  const Click clicks[] = {
      {1, {"黄の行: マスタ(yak.csv)にないコード SI:111999999"}},
      {2, {"水色の行: 薬剤 アムロジピン錠５ｍｇ の適応病名がレセプトの病名にありません　適応病名: 本態性高血圧症　レセプトの病名: 胃潰瘍、腰痛症"}},
      {3, {"桃色の行: 薬剤 ロキソプロフェン錠 はレセプトの病名と禁忌です　禁忌の病名: 胃潰瘍"}},
      {4, {}},  // its day counts are the day view's mark
      {5, {}},
  };
  for (const Click& c : clicks) {
    ui_.Messages.clear();
    ASSERT_TRUE(m.SelectDetailRow(c.row));
    m.ClickDetailRow();
    EXPECT_TRUE(ui_.Messages.empty()) << "row " << c.row;
    m.FormKeyPress('i');
    EXPECT_EQ(Messages(), c.messages) << "row " << c.row;
  }
  // The day view marks the count that does not add up, and says so.
  m.ToggleDayView();
  ASSERT_EQ(m.Snapshot().DetailMarks.at(4), RowMark::Uncoded);
  EXPECT_EQ(U(m.Snapshot().DetailNotes.at(4)), "黄の行: 日ごとの回数の合計が回数と合いません IY:末尾の行");
  EXPECT_EQ(m.Snapshot().DetailNotes.at(1), "");
}

// A returned file is said once on opening, with what makes it one; the
// records the payer wrote show at their receipt as written, under the
// totals, and the receipt's rows are its own lines only.
TEST_F(MarkNotesTest, AReturnedFileIsSaidOnceAndThePayersRecordsShowAtTheirReceipt) {
  clinic_.Standard();
  const std::string receipt = "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
                              "HO,06131239,,1,1,288,\r\nHO,06131239,,1,1,288,\r\n"
                              "SY,5319009,20240101,1,,,01,\r\n" +
                              OnDayOne("SI,11,1,111000110,,288", 1);
  const std::string payer = "HR,01,<b>返戻理由</b> as written\r\n";
  const std::string ir = "IR,1,13,1,1234567,,医院,202611,00,\r\n", go = "GO,1,288,99\r\n";
  const struct {
    const char* what;
    const char* name;
    std::string text;
    std::string said;  // in the message on opening
    bool shown;        // the payer's record under the totals
  } cases[] = {
      {"by its name", "RECEIPTC.HEN", ir + receipt + go, "名前が .HEN か .SAH", false},
      {"by its records", "jcsvs.uke", ir + receipt + payer + go, "請求にない記録 HR 7行目ほか 1 行", true},
      {"by both", "RECEIPTC.SAH", ir + receipt + payer + go, "名前が .HEN か .SAH、請求にない記録 HR 7行目", true},
      {"a claim to submit", "jcsvs.uke", ir + receipt + go, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clinic_.File("work/" + std::string(c.name), c.text);
    const Form1Snapshot s = Start("work/" + std::string(c.name)).Snapshot();
    std::size_t said = 0;
    for (const std::string& m : Messages()) said += m.find("審査支払機関から返戻されたファイルです") != std::string::npos;
    EXPECT_EQ(said, c.said.empty() ? 0u : 1u);
    if (!c.said.empty())
      for (const std::string& m : Messages())
        if (m.find("返戻された") != std::string::npos) EXPECT_NE(m.find(c.said), std::string::npos) << m;
    const std::string sums = U(s.PointsSums);
    EXPECT_EQ(sums.find("7行目: HR,01,<b>返戻理由</b> as written") != std::string::npos, c.shown) << sums;
    // The repeated HO is no finding in a returned file: nothing marks the totals.
    EXPECT_EQ(sums.find("HO"), std::string::npos) << sums;
    // The detail grid holds the SI line only.
    EXPECT_EQ(s.DetailRowCount, 2) << c.what;
  }
}

}  // namespace
}  // namespace quillet::test
