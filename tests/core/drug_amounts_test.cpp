// The generic-drug ratio and the cut-off value over the whole claim file, and
// the uncoded drugs they list on the way.
#include <gtest/gtest.h>

#include "analysis/drug_amounts.hpp"
#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

// Drugs by generic category: 1 generic, 2 brand with generics, 0 and 3 neither.
constexpr const char* kGeneric = "610000001";
constexpr const char* kBrand = "620000002";
constexpr const char* kPlain = "620000000";
constexpr const char* kCategory3 = "620000003";
constexpr const char* kUnknown = "699999999";

std::string Iy(const std::string& code, const std::string& quantity, const std::string& count) {
  return "IY,21,1," + code + "," + quantity + ",10," + count + ",,,,,,,1,\r\n";
}

std::string Re(int number, const std::string& chart, const std::string& name) {
  return "RE," + std::to_string(number) + ",1112,202610," + name + ",1,19600101,70,,,,,," + chart + ",\r\n";
}

class DrugAmountsTest : public ClinicTest {
 protected:
  Form1Model& Open(const std::string& claim) {
    clinic_.Standard();
    clinic_.Drugs("後発錠,x10," + std::string(kGeneric) + ",16,1\r\n" +
                  "先発錠,x10," + kBrand + ",16,2\r\n" +
                  "普通錠,x10," + kPlain + ",16,0\r\n" +
                  "区分三,x10," + kCategory3 + ",16,3\r\n");
    clinic_.Claim(claim);
    return Start();
  }
  // Both analyses, the ratio first.
  void RunBoth() {
    model_->ComputeGenericRatio();
    model_->ComputeCutOffValue();
  }
};

struct Case {
  const char* Name;
  std::string Lines;
  const char* Ratio;
  const char* Lines22;
  const char* CutOff;
};

TEST_F(DrugAmountsTest, RatioAndCutOffTexts) {
  const Case cases[] = {
      {"generic and brand", Iy(kGeneric, "1", "14") + Iy(kBrand, "2", "7"), "後発14有後先発14率50%", "薬剤総数2",
       "後発+有後先発28全薬28率100%"},
      {"fraction dropped per line", Iy(kGeneric, "0.5", "3") + Iy(kGeneric, "0.5", "3"), "後発2有後先発0率100%",
       "薬剤総数2", "後発+有後先発2全薬2率100%"},
      {"category 0 and 3 count in neither", Iy(kGeneric, "1", "14") + Iy(kBrand, "1", "14") + Iy(kPlain, "2", "14") +
           Iy(kCategory3, "0", "5"),
       "後発14有後先発14率50%", "薬剤総数4", "後発+有後先発28全薬56率50%"},
      {"truncated percentages", Iy(kGeneric, "2", "1") + Iy(kBrand, "1", "1") + Iy(kPlain, "3", "1"),
       "後発2有後先発1率66%", "薬剤総数3", "後発+有後先発3全薬6率50%"},
      {"cut-off truncated", Iy(kGeneric, "1", "1") + Iy(kPlain, "2", "1"), "後発1有後先発0率100%", "薬剤総数2",
       "後発+有後先発1全薬3率33%"},
      // Each line uses its own fields: an uncoded drug after a generic one is
      // no generic, an empty count after a count of 7 is no 7.
      {"uncoded drug after a generic one", Iy(kGeneric, "1", "14") + Iy(kUnknown, "1", "14"), "後発14有後先発0率100%",
       "薬剤総数2", "後発+有後先発14全薬28率50%"},
      {"empty count after a count of 7", Iy(kGeneric, "1", "7") + Iy(kBrand, "2", ""), "後発7有後先発0率100%",
       "薬剤総数2", "後発+有後先発7全薬7率100%"},
      {"empty quantity, and no quantity field at all", Iy(kGeneric, "3", "1") + Iy(kGeneric, "", "9") +
           "IY,21,1," + kGeneric + "\r\n",
       "後発3有後先発0率100%", "薬剤総数3", "後発+有後先発3全薬3率100%"},
      {"no drug of category 1 or 2", Iy(kPlain, "1", "5"), "後発0有後先発0率-%", "薬剤総数1",
       "後発+有後先発0全薬5率0%"},
      {"no drug at all", "SI,11,1,111000110,,288,1,\r\n", "後発0有後先発0率-%", "薬剤総数0", "後発+有後先発0全薬0率-%"},
      // 99,899,999,001 per line: far beyond 32 bits.
      {"64-bit totals", Iy(kGeneric, "99999999", "999") + Iy(kBrand, "99999999", "999"),
       "後発99899999001有後先発99899999001率50%", "薬剤総数2", "後発+有後先発199799998002全薬199799998002率100%"},
      {"last line without a line end", Iy(kGeneric, "1", "1") + "IY,21,1," + kBrand + ",1,10,3,", "後発1有後先発3率25%",
       "薬剤総数2", "後発+有後先発4全薬4率100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(Re(1, "1001", "山田　太郎") + c.Lines);
    RunBoth();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Edit(20), c.Ratio);
    EXPECT_EQ(Edit(22), c.Lines22);
    EXPECT_EQ(Edit(23), c.CutOff);
  }
}

TEST_F(DrugAmountsTest, UncodedDrugsNameTheirOwnReceiptAndAreListedPerPass) {
  Form1Model& m = Open(Iy(kUnknown, "1", "1") +  // before any RE line
                       Re(1, "1001", "一郎") + Iy(kGeneric, "1", "1") + Re(2, "1002", "二郎") + Iy(kBrand, "1", "1") +
                       Re(3, "1003", "三郎") + Iy(kGeneric, "1", "1") + Iy("698888888", "1", "1"));
  ASSERT_EQ(m.Snapshot().CurrentReceipt, 0);
  const std::string onShow = NoCodeList();  // what showing receipt 0 listed
  EXPECT_EQ(onShow, "");
  const std::string pass = "IY:699999999  \r\nIY:698888888 1003 三郎\r\n";
  m.ComputeGenericRatio();
  EXPECT_EQ(NoCodeList(), pass);
  m.ComputeCutOffValue();
  EXPECT_EQ(NoCodeList(), pass + pass);
  // Both results stay on show, and the receipt on show is still the first.
  EXPECT_EQ(Edit(20), "後発2有後先発1率66%");
  EXPECT_EQ(Edit(23), "後発+有後先発3全薬5率60%");
  EXPECT_EQ(Edit(5), " 一郎");
  // The display still finds its receipts after the pass moved the file.
  m.FormKeyPress('x');
  EXPECT_EQ(Edit(5), " 二郎");
  EXPECT_EQ(Cell1(3, 1), "先発錠");
}

// The figures are spelled out beside the boxes, and belong to their file: a
// file opened afterwards, or one that fails to open, leaves the boxes empty.
TEST_F(DrugAmountsTest, FiguresAreExplainedAndClearedWhenAnotherFileOpens) {
  Form1Model& m = Open(Re(1, "1001", "一郎") + Iy(kGeneric, "1", "2") + Iy(kBrand, "1", "1") + Iy(kPlain, "1", "3"));
  clinic_.Claim(Re(1, "2001", "国保一郎") + Iy(kGeneric, "1", "1"), "jcsvk.uke");
  auto note = [&](int box) { return U(m.Snapshot().BoxNotes[static_cast<std::size_t>(box)]); };
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "a file that is missing" : "another file");
    RunBoth();
    EXPECT_EQ(note(box::GenericRatio),
              "後発品比率: 後発品 2、後発品のある先発品 1（薬剤の量×回数の合計）\n"
              "率 = 後発品 ÷ (後発品 + 後発品のある先発品) = 2 ÷ 3 = 66%");
    EXPECT_EQ(note(box::DrugLines), "薬剤総数: レセファイルの薬剤(IY)の行数 3");
    EXPECT_EQ(note(box::CutOffValue),
              "カットオフ値: 後発品 + 後発品のある先発品 3、全薬剤 6（薬剤の量×回数の合計）\n率 = 3 ÷ 6 = 50%");
    if (failing)
      m.OpenLateElderlyFile();  // jcsvkou.uke is not there
    else
      m.OpenNationalInsuranceFile();
    for (const int box : {box::GenericRatio, box::DrugLines, box::CutOffValue}) {
      EXPECT_EQ(Edit(box), "") << box;
      EXPECT_EQ(note(box), "") << box;
    }
    if (!failing) m.OpenSocialInsuranceFile();  // back to the file the figures above are of
  }
}

TEST_F(DrugAmountsTest, NumberThatIsNotOneEndsThePassAndKeepsTheBoxes) {
  struct Bad {
    std::string Line;
    const char* Message;
  } bad[] = {
      {Iy(kGeneric, "abc", "1"), "'abc' は有効な浮動小数点値ではありません"},
      {Iy(kGeneric, "1", "7x"), "'7x' は有効な整数値ではありません"},
      // Amounts no 64-bit total can hold, with and without a fraction.
      {Iy(kGeneric, "1e300", "1"), "'1e300' は有効な浮動小数点値ではありません"},
      {Iy(kGeneric, "999999999999999", "99999"), "'999999999999999' は有効な浮動小数点値ではありません"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.Line);
    Form1Model& m = Open(Re(1, "1001", "山田　太郎") + Iy(kGeneric, "1", "1") + b.Line);
    for (int b : {box::GenericRatio, box::DrugLines, box::CutOffValue}) m.TypeInBox(b, "old");
    RunBoth();
    // The pass stops at the bad line and names it.
    const std::string located = std::string("jcsvs.uke 3行目: ") + b.Message;
    EXPECT_EQ(Messages(), (std::vector<std::string>{located, located}));
    EXPECT_EQ(Edit(20), "old");
    EXPECT_EQ(Edit(22), "old");
    EXPECT_EQ(Edit(23), "old");
  }
}

TEST_F(DrugAmountsTest, NoClaimFileOpenGivesZeroTotalsWithoutError) {
  clinic_.Standard();
  Form1Model& m = Start("");
  RunBoth();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Edit(20), "後発0有後先発0率-%");
  EXPECT_EQ(Edit(22), "薬剤総数0");
  EXPECT_EQ(Edit(23), "後発+有後先発0全薬0率-%");
  EXPECT_EQ(m.Snapshot().ReceiptCount, 0);
}

TEST(PercentText, TruncatesTowardZeroAndHandlesWideProducts) {
  EXPECT_EQ(PercentText(2, 3), "66");
  EXPECT_EQ(PercentText(-2, 3), "-66");
  EXPECT_EQ(PercentText(0, 0), "-");
  // x 100 passes 2^63 here; the quotient does not.
  EXPECT_EQ(PercentText(4000000000000000000, 4000000000000000000), "100");
}

}  // namespace
}  // namespace quillet::test
