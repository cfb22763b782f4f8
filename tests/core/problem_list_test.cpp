// The problem list: receipts with their findings counted, the filter, the
// search, the jump into the main window, and a check that cannot run or is
// cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

#include "app/problem_list.hpp"
#include "check/file_check.hpp"
#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

class ProblemListTest : public ClinicTest {
 protected:
  void SetUp() override {
    clinic_.Standard();
    clinic_.Claim(
        "IR,1,13,1,1234567,,医院,202611,\r\n"
        // 1: clean
        "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
        "HO,06131239,,1,0,0,\r\n"
        "SY,8833421,20240401,1,,,01,\r\n"
        "IY,21,1,610463147,1,10,,\r\n"
        // 2: an unknown disease on disease row 2, an unknown drug on detail row 2
        "RE,2,1112,202610,鈴木　一郎,1,19600101,70,,,,,,1002,\r\n"
        "SY,8833421,20240401,1,,,01,\r\n"
        "SY,9999999,20240401,1,,,,\r\n"
        "SI,11,1,111000110,,288,,\r\n"
        "IY,21,1,629999999,1,10,,\r\n"
        // 3: a contraindicated drug on detail row 3, after a day count that does not add up;
        // the insurance claims 575 points of the 576 its lines bill
        "RE,3,1112,202610,田中　次郎,1,19600101,70,,,,,,1003,\r\n"
        "HO,06131239,,1,1,575,\r\n"
        "SY,5319009,20240401,1,,,,\r\n"
        "SI,11,1,111000110,,288,,\r\n"
        "SI,11,1,111000110,,288,2,,,,,,,1,\r\n"
        "IY,21,1,620098801,1,10,,\r\n"
        // 4: a warning only: a disease written "...の疑い", open since January 2025
        "RE,4,1112,202610,佐藤　花子,2,19700101,70,,,,,,A-77,\r\n"
        "SY,7243003,20250101,1,,腰痛症の疑い,,\r\n");
    Form1Model& m = Start();
    list_.RunNow(m.Snapshot().ReceiptFileName, m.ReceiptFilePath(), m.MastersInUse());
  }

  std::vector<std::int32_t> VisibleWith(bool onlyWithProblems, const std::string& utf8Search) {
    list_.OnlyWithProblems = onlyWithProblems;
    list_.Search = S(utf8Search);
    std::vector<std::int32_t> positions;
    for (const ProblemListRow& row : list_.Visible(&model_->Index())) {
      positions.push_back(row.Position);
      // A receipt with findings points at its row of Receipts(); a clean one at none.
      if (row.Problem >= 0) EXPECT_EQ(list_.Receipts().at(static_cast<std::size_t>(row.Problem)).Position, row.Position);
    }
    return positions;
  }

  ProblemListModel list_;
};

TEST_F(ProblemListTest, CountsEveryReceiptsFindingsByKind) {
  ASSERT_EQ(list_.CurrentState(), ProblemListModel::State::Done);
  EXPECT_EQ(list_.Done(), 4);
  EXPECT_EQ(list_.Progress(), 1000);
  // Receipt 1 is clean: counted, without a row.
  EXPECT_EQ(list_.CheckedReceipts(), 4);
  EXPECT_EQ(list_.CleanReceipts(), 1);
  const auto& listed = list_.Receipts();
  ASSERT_EQ(listed.size(), 3u);
  // r(n): the receipt at position n
  const auto r = [&](std::size_t n) -> const ProblemReceipt& { return listed.at(n - 1); };
  for (std::int32_t n = 1; n <= 3; ++n) EXPECT_EQ(r(n).Position, n);
  EXPECT_EQ(U(r(1).PatientName), "鈴木　一郎");
  EXPECT_EQ(r(1).ChartNumber, "1002");
  EXPECT_EQ(r(1).ReceiptNumber, "2");
  EXPECT_EQ(r(1).Count(FindingKind::UnknownDisease), 1);
  EXPECT_EQ(r(1).Count(FindingKind::UnknownCode), 1);
  EXPECT_EQ(r(1).FirstDiseaseRow, 2);
  EXPECT_EQ(r(1).FirstDetailRow, 2);
  EXPECT_EQ(r(2).Count(FindingKind::Contraindicated), 1);
  EXPECT_EQ(r(2).Count(FindingKind::DayCount), 1);
  EXPECT_EQ(r(2).Count(FindingKind::PointsTotal), 1);
  EXPECT_EQ(r(2).FirstDetailRow, 2);  // the day count: the totals row is no detail row
  EXPECT_EQ(r(2).FirstDiseaseRow, 0);
  EXPECT_EQ(r(3).Count(FindingKind::SuspectedDisease), 1);
  EXPECT_EQ(r(3).FirstDiseaseRow, 1);
  EXPECT_EQ(r(2).Count(Severity::Error), 3);
  EXPECT_EQ(r(3).Count(Severity::Error), 0);
  EXPECT_EQ(r(3).Count(Severity::Warning), 1);
  EXPECT_EQ(list_.ReceiptsWithProblems(), 3);
  EXPECT_EQ(list_.Totals(), (std::array<std::int64_t, kFindingKinds.size()>{1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0}));
}

TEST_F(ProblemListTest, FilterAndSearch) {
  struct Case {
    bool onlyWithProblems;
    const char* search;
    std::vector<std::int32_t> visible;
    SeverityFilter severities = SeverityFilter::Any;
  };
  const Case cases[] = {
      {true, "", {1, 2, 3}},
      {true, "", {1, 2}, SeverityFilter::Errors},
      {false, "", {3}, SeverityFilter::Warnings},  // a severity asks for problems of its own
      {true, "田", {2}, SeverityFilter::Errors},
      {false, "", {0, 1, 2, 3}},
      {false, "A-7", {3}},           // part of a chart number
      {false, "100", {0, 1, 2}},
      {false, "佐藤花子", {3}},       // a name without its blank
      {false, "佐藤 花子", {3}},      // or with another blank
      {false, "田", {0, 2}},
      {true, "田", {2}},             // both at once
      {false, "木　一", {1}},
      {false, "高橋", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + (c.onlyWithProblems ? " (problems only)" : "") + " severity " +
                 std::to_string(static_cast<int>(c.severities)));
    list_.Severities = c.severities;
    EXPECT_EQ(VisibleWith(c.onlyWithProblems, c.search), c.visible);
  }
}

// A file of many clean receipts keeps a row for the one with findings only;
// the clean ones are counted and, listed, named by the claim file's index.
TEST_F(ProblemListTest, CleanReceiptsAreCountedWithoutRows) {
  std::string claim = "IR,1,13,1,1234567,,医院,202611,\r\n";
  for (int i = 0; i < 300; ++i) {
    // Another birthday each: no duplicate patient.
    char born[9];
    std::snprintf(born, sizeof born, "1960%02d%02d", i / 28 + 1, i % 28 + 1);
    claim += "RE," + std::to_string(i + 1) + ",1112,202610,山田　太郎,1," + born + ",70,,,,,,K" + std::to_string(i) + ",\r\n"
             "HO,06131239,,1,0,0,\r\nSY,8833421,20240401,1,,,01,\r\nIY,21,1,610463147,1,10,,\r\n";
  }
  claim += "RE,301,1112,202610,鈴木　一郎,1,19600101,70,,,,,,1002,\r\nSY,9999999,20240401,1,,,,\r\n";
  clinic_.Claim(claim);
  Form1Model& m = Start();
  ASSERT_EQ(m.Snapshot().ReceiptCount, 301);
  list_.RunNow(m.Snapshot().ReceiptFileName, m.ReceiptFilePath(), m.MastersInUse());
  EXPECT_EQ(list_.CheckedReceipts(), 301);
  EXPECT_EQ(list_.CleanReceipts(), 300);
  ASSERT_EQ(list_.Receipts().size(), 1u);
  EXPECT_EQ(list_.Receipts()[0].Position, 300);

  const struct {
    bool withIndex;
    const char* search;
    std::size_t rows;
  } cases[] = {{true, "", 301}, {true, "山田", 300}, {true, "1002", 1}, {false, "", 301}, {false, "山田", 0}, {false, "鈴木", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.search) + (c.withIndex ? " with the index" : " without it"));
    list_.OnlyWithProblems = false;
    list_.Search = S(c.search);
    const std::vector<ProblemListRow> rows = list_.Visible(c.withIndex ? &m.Index() : nullptr);
    EXPECT_EQ(rows.size(), c.rows);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].Position, rows[i].Position);
  }
  // A clean receipt is shown as any other.
  ASSERT_TRUE(list_.ShowIn(m, 7));
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 7);
}

TEST_F(ProblemListTest, ChoosingAReceiptShowsItAtItsFirstConcernedRows) {
  Form1Model& m = *model_;
  m.PrescriptionWindow().Show();
  m.ToggleDayView();  // whatever the detail grid shows, the jump shows the receipt afresh
  ASSERT_TRUE(list_.ShowIn(m, 1));
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 1);
  EXPECT_EQ(m.Snapshot().ChartNumber, "1002");
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 2);
  EXPECT_EQ(m.Snapshot().DiseaseGrid.Row, 2);
  EXPECT_FALSE(m.Snapshot().Prescriptions.Visible);
  EXPECT_FALSE(m.Snapshot().DayViewShown);
  EXPECT_EQ(m.Snapshot().DetailMarks[2], RowMark::Uncoded);

  ASSERT_TRUE(list_.ShowIn(m, 2));
  EXPECT_EQ(m.Snapshot().CurrentReceipt, 2);
  EXPECT_EQ(m.Snapshot().DetailGrid.Row, 2);
  EXPECT_TRUE(Messages().empty());

  // Another claim file open in the main window: the list does not belong to it.
  clinic_.Claim("RE,1,1112,202610,別人,1,19600101,70,,,,,,9,\r\n", "jcsvk.uke");
  m.OpenNationalInsuranceFile();
  ASSERT_EQ(m.Snapshot().ReceiptCount, 1);
  EXPECT_FALSE(list_.ShowIn(m, 0));
  EXPECT_EQ(U(m.Snapshot().ChartNumber), "9");
}

TEST_F(ProblemListTest, KeyPOpensTheList) {
  Form1Model& m = *model_;
  m.PrescriptionWindow().Show();
  m.FormKeyPress('p');
  EXPECT_TRUE(m.Snapshot().ProblemListVisible);
  // The prescriptions stay open beside the list.
  EXPECT_TRUE(m.Snapshot().Prescriptions.Visible);
  m.ProblemListClosed();
  EXPECT_FALSE(m.Snapshot().ProblemListVisible);
  EXPECT_TRUE(m.ClickButton(18));
  EXPECT_TRUE(m.Snapshot().ProblemListVisible);
}

TEST_F(ProblemListTest, AFileThatCannotBeReadSaysWhy) {
  ProblemListModel list;
  list.RunNow("gone.uke", clinic_ / "gone.uke", model_->MastersInUse());
  EXPECT_EQ(list.CurrentState(), ProblemListModel::State::Failed);
  EXPECT_EQ(U(list.Error()), "ファイル不明です");
  EXPECT_TRUE(list.Receipts().empty());
  EXPECT_EQ(list.CheckedReceipts(), 0);

  // A receipt number the index would refuse does not keep the check from running.
  clinic_.Claim("RE,1,1112,202610,a,1,19600101,70,,,,,,1,\r\nRE,2A,1112,202610,b,1,19600101,70,,,,,,2,\r\n", "bad.uke");
  list.RunNow("bad.uke", clinic_ / "work" / "bad.uke", model_->MastersInUse());
  EXPECT_EQ(list.CurrentState(), ProblemListModel::State::Done);
  EXPECT_EQ(list.CheckedReceipts(), 2);
  ASSERT_FALSE(list.Receipts().empty());
  EXPECT_EQ(list.Receipts().back().Position, 1);
  EXPECT_EQ(list.Receipts().back().ReceiptNumber, "2A");
}

TEST_F(ProblemListTest, ACancelledCheckKeepsWhatItChecked) {
  // The pass itself stops at the next receipt once cancelled.
  ClaimFile file;
  ASSERT_TRUE(file.OpenIndexed(model_->ReceiptFilePath()));
  std::atomic<bool> cancel{false};
  int visited = 0;
  CheckEveryReceipt(
      file, model_->MastersInUse(),
      [&](const Receipt&, const std::vector<Finding>&) {
        cancel = ++visited == 2;
        return true;
      },
      &cancel);
  EXPECT_EQ(visited, 2);

  // Cancelled at any moment, the list holds a prefix of the file's receipts.
  ProblemListModel list;
  list.Start(model_->Snapshot().ReceiptFileName, model_->ReceiptFilePath(), model_->MastersInUse());
  list.Cancel();
  const auto state = list.CurrentState();
  EXPECT_TRUE(state == ProblemListModel::State::Cancelled || state == ProblemListModel::State::Done);
  std::int32_t last = -1;
  for (const ProblemReceipt& r : list.Receipts()) {
    EXPECT_GT(r.Position, last);
    last = r.Position;
  }
  EXPECT_LT(last, list.CheckedReceipts());
  if (state == ProblemListModel::State::Done) {
    EXPECT_EQ(list.CheckedReceipts(), 4);
    EXPECT_EQ(list.Receipts().size(), 3u);
  }
}

}  // namespace
}  // namespace quillet::test
