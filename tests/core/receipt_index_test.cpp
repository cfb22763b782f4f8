// The receipt index, the IR header and the uncoded-items list.
#include <gtest/gtest.h>

#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

using ReceiptIndexTest = ClinicTest;

TEST_F(ReceiptIndexTest, IndexesEveryReLineWithTrueLineNumbersAndPositions) {
  clinic_.Standard();
  std::string longLine = "SI,11,1,111000110,,288,1," + std::string(200, ',') + "1";
  clinic_.Claim("IR,1,13,1,1234567,,テスト医院,202403,00,\r\n"
                "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n" +
             longLine + "\r\n" +
             "RE\r\n"
             "RE,2,1112,202610,鈴木　花子,2,19600101,70,,,,,,,\r\n"
             "RE,3,1112,202610,最後,2,19600101,70,,,,,,1003,");
  Form1Model& m = Start();
  EXPECT_EQ(Edit(1), "13");
  EXPECT_EQ(Edit(2), "1234567");
  EXPECT_EQ(Edit(3), "テスト医院");
  EXPECT_EQ(Edit(15), "2024年03月");
  ASSERT_EQ(m.Snapshot().ReceiptCount, 3);
  EXPECT_EQ(m.Index()[0].LineNumber, 2);
  EXPECT_EQ(m.Index()[1].LineNumber, 5);
  EXPECT_EQ(m.Index()[2].LineNumber, 6);
  EXPECT_EQ(U(m.Index()[1].PatientName), "鈴木　花子");
  EXPECT_EQ(m.Index()[1].ChartNumber, "");
  EXPECT_EQ(m.Index()[2].ReceiptNumber, 3);
  // The last receipt has no line end and is shown all the same.
  m.ShowNextReceipt();
  m.ShowNextReceipt();
  EXPECT_EQ(Edit(5), " 最後");
  // An empty chart number is found by an empty search text.
  m.TypeInBox(box::ChartSearch, "");
  m.ShowReceiptOfChart();
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 1);
}

TEST_F(ReceiptIndexTest, FileWithoutReceiptsShowsTheHeaderOnly) {
  clinic_.Standard();
  clinic_.Claim("IR,1,13,1,1234567,,医院,202611,00,\r\nGO,0,0,99\r\n");
  Form1Model& m = Start();
  EXPECT_EQ(m.Snapshot().ReceiptCount, 0);
  EXPECT_EQ(Edit(3), "医院");
  EXPECT_EQ(Edit(16), "");
  // No receipt is no claim file, and the clerk is told so, with the file's name.
  EXPECT_EQ(Messages(), std::vector<std::string>{"jcsvs.uke: レセプト(RE)がありません。請求ファイルではありません"});
}

TEST_F(ReceiptIndexTest, MissingClaimFileAndReindexing) {
  clinic_.Standard();
  Form1Model& m = Start("work/none.uke");
  EXPECT_EQ(Messages(), std::vector<std::string>{"ファイル不明です"});
  EXPECT_EQ(m.Snapshot().ReceiptCount, 0);

  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nIY,21,1,999999999,1,10,1,\r\n");
  Start();
  EXPECT_EQ(NoCodeList(), "IY:999999999 1001 山田　太郎\r\n");
  // Each showing lists again; indexing anew empties the list.
  model_->ShowReceiptOfChart();  // Edit21 empty: not found
  model_->TypeInBox(box::ChartSearch, "1001");
  model_->ShowReceiptOfChart();
  EXPECT_EQ(NoCodeList(), "IY:999999999 1001 山田　太郎\r\nIY:999999999 1001 山田　太郎\r\n");
  model_->OpenSocialInsuranceFile();
  EXPECT_EQ(NoCodeList(), "IY:999999999 1001 山田　太郎\r\n");
}

}  // namespace
}  // namespace quillet::test
