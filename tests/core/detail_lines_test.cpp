// Detail and comment rows: names, units, columns, marks, the uncoded-items list
// and the indication lookup on a click.
#include <gtest/gtest.h>

#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

class DetailLinesTest : public ClinicTest {
 protected:
  // One receipt of chart 1001 with the given diseases and lines.
  Form1Model& ShowLines(const std::string& lines) {
    clinic_.Standard();
    clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n" + lines);
    return Start();
  }
  RowMark Mark(int row) const { return model_->Snapshot().DetailMarks[static_cast<std::size_t>(row)]; }
};

TEST_F(DetailLinesTest, ColumnsNamesAndUnits) {
  std::string days(31, ',');
  Form1Model& m = ShowLines(
      "SI,11,1,111000110,,288,1,,,,,,,,,1,,,,,,,,,,,,,,1,\r\n"
      "IY,21,1,610463147,3,10,1,\r\n"
      "TO,40,1,700000001,2,100,1,001,12.5,規格,\r\n"
      "TO,40,1,700000001,2,100,1,075,12.5,規格,商品名,\r\n"
      "TO,40,1,700000001,2,100,1,000,,,,\r\n"
      "TO,40,1,700000001,,100,1,本,,,\r\n"
      "IY,21,1,620000099,1,10,1,\r\n");
  EXPECT_EQ(Cell1(0, 1), "SI");
  EXPECT_EQ(Cell1(1, 1), "11");
  EXPECT_EQ(Cell1(2, 1), "1");
  EXPECT_EQ(Cell1(3, 1), "初診料");
  EXPECT_EQ(Cell1(4, 1), "");  // empty quantity, unit code 0: nothing to show
  EXPECT_EQ(Cell1(5, 1), "288");
  EXPECT_EQ(Cell1(6, 1), "1");
  // Day 3 and day 17 of the month.
  EXPECT_EQ(Cell1(15, 1), "1");
  EXPECT_EQ(Cell1(29, 1), "1");
  EXPECT_EQ(Cell1(16, 1), "");
  EXPECT_EQ(Cell1(4, 2), "3錠");
  EXPECT_EQ(Cell1(4, 3), "2本");
  EXPECT_EQ(Cell1(7, 3), "分");
  EXPECT_EQ(Cell1(8, 3), "12.5");
  EXPECT_EQ(Cell1(9, 3), "規格");
  // Field 11 takes column 9 from field 10, column 10 stays empty.
  EXPECT_EQ(Cell1(7, 4), "");
  EXPECT_EQ(Cell1(9, 4), "商品名");
  EXPECT_EQ(Cell1(10, 4), "");
  EXPECT_EQ(Cell1(7, 5), "");
  EXPECT_EQ(Cell1(7, 6), "本");
  EXPECT_EQ(Cell1(4, 6), "本");
  // The master's last row is found like any other.
  EXPECT_EQ(Cell1(3, 7), "末尾の行");
  EXPECT_EQ(Mark(7), RowMark::None);
  EXPECT_EQ(m.Snapshot().DetailRowCount, 8);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(NoCodeList(), "");
}

TEST_F(DetailLinesTest, UnknownCodesAreMarkedAndListedPerShowing) {
  Form1Model& m = ShowLines(
      "SI,11,1,111999999,,288,1,\r\n"
      "IY,21,1,699999999,1,10,1,\r\n"
      "TO,40,1,799999999,1,10,1,001,\r\n"
      "CO,21,1,859999999,ABC,\r\n");
  EXPECT_EQ(Cell1(3, 2), "699999999");
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(Mark(r), RowMark::Uncoded) << r;
  EXPECT_EQ(Cell1(3, 4), "ABC");
  const std::string once =
      "SI:111999999 1001 山田　太郎\r\n"
      "IY:699999999 1001 山田　太郎\r\n"
      "TO:799999999 1001 山田　太郎\r\n"
      "CO:859999999 1001 山田　太郎\r\n";
  EXPECT_EQ(NoCodeList(), once);
  m.ShowReceiptAt(0, 0, 0);
  EXPECT_EQ(NoCodeList(), once + once);
}

TEST_F(DetailLinesTest, IndicationMarksFollowTheFirstMatchingDisease) {
  struct Case {
    const char* name;
    std::string diseases;
    const char* drug;
    RowMark mark;
  };
  const Case cases[] = {
      {"indicated", "SY,8833421,20240101,1,,,,\r\n", "610463147", RowMark::None},
      {"indicated in a later slot", "SY,5319009,20240101,1,,,,\r\n", "620000001", RowMark::None},
      {"contraindicated", "SY,5319009,20240101,1,,,,\r\n", "620098801", RowMark::Contraindicated},
      {"no disease of the receipt", "SY,8833421,20240101,1,,,,\r\n", "620098801", RowMark::NotIndicated},
      {"no coded disease at all", "SY,0000999,20240101,1,,風邪,,\r\n", "610463147", RowMark::NotIndicated},
      // The first disease decides: indicated first, contraindicated second.
      {"indicated before contraindicated", "SY,5319009,20240101,1,,,,\r\nSY,8833421,20240101,1,,,,\r\n", "620000001",
       RowMark::None},
      {"contraindicated before indicated", "SY,8833421,20240101,1,,,,\r\nSY,5319009,20240101,1,,,,\r\n", "620000001",
       RowMark::Contraindicated},
      {"drug without a drug-disease row", "", "620000099", RowMark::None},
  };
  for (const Case& c : cases) {
    Form1Model& m = ShowLines(c.diseases + "IY,21,1," + c.drug + ",1,10,1,\r\n");
    EXPECT_EQ(Mark(1), c.mark) << c.name;
    // A flagged drug names its diseases on a click.
    ui_.Messages.clear();
    ASSERT_TRUE(m.SelectDetailRow(1));
    m.ExplainDetailRow();
    EXPECT_EQ(ui_.Messages.size(), NamesDiseases(c.mark) ? 1u : 0u) << c.name;
  }
  // SI and TO lines are never judged.
  ShowLines("SI,21,1,620098801,1,10,1,\r\n");
  EXPECT_EQ(Mark(1), RowMark::None);
}

TEST_F(DetailLinesTest, ClickNamesTheDiseasesOfTheRowsOwnDrug) {
  std::string lines = "SY,5319009,20240101,1,,,,\r\n";
  lines += "IY,21,1,610463147,1,10,1,\r\n";  // 1: not indicated
  lines += "IY,21,1,620098801,1,10,1,\r\n";  // 2: contraindicated
  lines += "IY,21,1,620000002,1,10,1,\r\n";  // 3: 同名錠, not indicated
  lines += "IY,21,1,620000003,1,10,1,\r\n";  // 4: 同名錠, indicated
  lines += "IY,21,1,699999999,1,10,1,\r\n";  // 5: unknown
  lines += "SI,11,1,111000110,,288,1,\r\n";  // 6: procedure
  Form1Model& m = ShowLines(lines);
  ASSERT_EQ(Mark(3), RowMark::NotIndicated);
  ASSERT_EQ(Mark(4), RowMark::None);
  struct Case {
    int row;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {1, {"水色の行: 薬剤 アムロジピン錠５ｍｇ の適応病名がレセプトの病名にありません　適応病名: 本態性高血圧症　レセプトの病名: 胃潰瘍"}},
      // The receipt's own disease among the drug's contraindicated ones, no list ending in a comma.
      {2, {"桃色の行: 薬剤 ロキソプロフェン錠 はレセプトの病名と禁忌です　禁忌の病名: 胃潰瘍"}},
      // Two master rows share the name: the row's own drug decides.
      {3, {"水色の行: 薬剤 同名錠 の適応病名がレセプトの病名にありません　適応病名: 腰痛症　レセプトの病名: 胃潰瘍"}},
      {4, {}},
      // A yellow row says why it is yellow.
      {5, {"黄の行: マスタ(yak.csv)にないコード IY:699999999"}},
      {6, {}},
      {7, {}},
  };
  for (const Case& c : cases) {
    // A click (or Enter) opens no box: the status line says it.
    ui_.Messages.clear();
    ASSERT_TRUE(m.SelectDetailRow(c.row));
    m.ClickDetailRow();
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << "row " << c.row;
    EXPECT_EQ(U(m.Snapshot().RowNote), c.messages.empty() ? "" : c.messages[0]) << "row " << c.row;
    // The key i asks for the box.
    m.ExplainDetailRow();
    EXPECT_EQ(Messages(), c.messages) << "row " << c.row;
  }
  // Codes outside the disease range or unknown to the master add nothing.
  std::array<std::int32_t, 13> codes{0, 123456789, 1000000, 7243003, 9999999, 0, 0, 0, 0, 0, 8833421, 0, 5319009};
  const DiseaseMaster* diseases = m.MastersInUse().Diseases;
  const auto names = [&](FindingKind kind) {
    std::vector<std::string> out;
    for (const std::string& name : DiseaseNamesOf(kind, codes, diseases)) out.push_back(U(name));
    return out;
  };
  EXPECT_EQ(names(FindingKind::NotIndicated), std::vector<std::string>{"腰痛症"});
  EXPECT_EQ(names(FindingKind::Contraindicated), (std::vector<std::string>{"本態性高血圧症", "胃潰瘍"}));
}

TEST_F(DetailLinesTest, MoreThanTenFlaggedDrugsAreKept) {
  std::string lines;
  for (int i = 0; i < 12; ++i) lines += "IY,21,1,610463147,1,10,1,\r\n";
  Form1Model& m = ShowLines(lines);
  // Every row keeps its drug's diseases, the last as the first.
  for (int row = 1; row <= 12; ++row) {
    ui_.Messages.clear();
    ASSERT_TRUE(m.SelectDetailRow(row));
    m.ExplainDetailRow();
    EXPECT_EQ(Messages(), std::vector<std::string>{"水色の行: 薬剤 アムロジピン錠５ｍｇ の適応病名がレセプトの病名にありません"
                                                   "　適応病名: 本態性高血圧症　レセプトの病名: （なし）"})
        << "row " << row;
  }
}

TEST_F(DetailLinesTest, CommentLines) {
  Form1Model& m = ShowLines(
      "CO,21,1,850100001,１５,\r\n"
      "CO,21,1,850100002,１０２０\r\n"
      "CO,21,1,850100003,\r\n"
      "CO,80,1,890000001,２００１２０５６\r\n"
      "CO,80,1,890000001,２００１９９９９\r\n"
      "CO,80,1,890000001,左の注記\r\n");
  EXPECT_EQ(Cell1(0, 1), "CO");
  EXPECT_EQ(Cell1(1, 1), "21");
  EXPECT_EQ(Cell1(3, 1), "検査実施日　１５日");
  EXPECT_EQ(Cell1(3, 2), "前回実施日 １０月２０日");
  // Without text data the master's text shows.
  EXPECT_EQ(Cell1(3, 3), "特記事項");
  EXPECT_EQ(Mark(3), RowMark::None);
  EXPECT_EQ(Cell1(3, 4), "左急性");
  EXPECT_EQ(Mark(4), RowMark::None);
  EXPECT_EQ(Cell1(3, 5), "左9999");
  EXPECT_EQ(Mark(5), RowMark::Uncoded);
  EXPECT_EQ(Cell1(3, 6), "左の注記");
  EXPECT_EQ(NoCodeList(), "CO:２００１９９９９ 1001 山田　太郎\r\n");
  EXPECT_EQ(m.Snapshot().DetailRowCount, 7);
}

TEST_F(DetailLinesTest, CommentCodeInADetailLineContinuesOnTheNextRow) {
  Form1Model& m = ShowLines(
      "SI,11,1,111000110,,288,1,850100001,１５,,,,,1,\r\n"
      "IY,21,1,610463147,850100003,10,1,\r\n"
      "SI,11,1,111000110,,288,1,\r\n");
  EXPECT_EQ(Cell1(3, 1), "初診料");
  EXPECT_EQ(Cell1(7, 1), "850100001");
  // The detail row keeps its day counts.
  EXPECT_EQ(Cell1(13, 1), "1");
  EXPECT_EQ(Cell1(0, 2), "CO");
  EXPECT_EQ(Cell1(1, 2), "11");
  EXPECT_EQ(Cell1(3, 2), "検査実施日　１５日");
  EXPECT_EQ(Cell1(4, 3), "850100003");
  // The field after the code is the comment's text data.
  EXPECT_EQ(Cell1(0, 4), "CO");
  EXPECT_EQ(Cell1(3, 4), "10");
  EXPECT_EQ(Cell1(3, 5), "初診料");
  EXPECT_EQ(m.Snapshot().DetailRowCount, 6);
}

}  // namespace
}  // namespace quillet::test
