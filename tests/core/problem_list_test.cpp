// The problem list: receipts with their findings counted, the filter, the
// search, the jump into the main window, and a check that cannot run or is
// cancelled.
#include <gtest/gtest.h>

#include <algorithm>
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
  EXPECT_EQ(U(list_.PatientOf(r(1))), "鈴木　一郎");
  EXPECT_EQ(list_.ChartOf(r(1)), "1002");
  EXPECT_EQ(list_.NumberOf(r(1)), "2");
  EXPECT_EQ(list_.CountOf(r(1), FindingKind::UnknownDisease), 1);
  EXPECT_EQ(list_.CountOf(r(1), FindingKind::UnknownCode), 1);
  EXPECT_EQ(list_.FirstDiseaseRowOf(r(1)), 2);
  EXPECT_EQ(list_.FirstDetailRowOf(r(1)), 2);
  EXPECT_EQ(list_.CountOf(r(2), FindingKind::Contraindicated), 1);
  EXPECT_EQ(list_.CountOf(r(2), FindingKind::DayCount), 1);
  EXPECT_EQ(list_.CountOf(r(2), FindingKind::PointsTotal), 1);
  EXPECT_EQ(list_.FirstDetailRowOf(r(2)), 2);  // the day count: the totals row is no detail row
  EXPECT_EQ(list_.FirstDiseaseRowOf(r(2)), 0);
  EXPECT_EQ(list_.CountOf(r(3), FindingKind::SuspectedDisease), 1);
  EXPECT_EQ(list_.FirstDiseaseRowOf(r(3)), 1);
  EXPECT_EQ(list_.CountOf(r(2), Severity::Error), 3);
  EXPECT_EQ(list_.CountOf(r(3), Severity::Error), 0);
  EXPECT_EQ(list_.CountOf(r(3), Severity::Warning), 1);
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
  EXPECT_EQ(list.NumberOf(list.Receipts().back()), "2A");

  // The receipt's texts come back whole whatever their size (a name of 300 bytes).
  const std::string longName(300, 'x');
  clinic_.Claim("RE,7,1112,202610," + longName + ",1,19600101,70,,,,,,C-1,\r\nSY,9999999,20240401,1,,,,\r\n", "long.uke");
  list.RunNow("long.uke", clinic_ / "work" / "long.uke", model_->MastersInUse());
  ASSERT_EQ(list.Receipts().size(), 1u);
  EXPECT_EQ(list.NumberOf(list.Receipts()[0]), "7");
  EXPECT_EQ(list.ChartOf(list.Receipts()[0]), "C-1");
  EXPECT_EQ(list.PatientOf(list.Receipts()[0]), longName);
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

namespace quillet::test {
namespace {

// The worklist: a row per finding, in file order, with the note the main
// window's status line gives; the kinds, severity, text and seen filters;
// the order by each column; the CSV's cells.
class WorklistTest : public ProblemListTest {
 protected:
  // Receipt position and line of each row.
  // The rows as a view keeps them are the worklist's, whether they are kept
  // as a list of their own or read from the findings.
  std::vector<std::pair<std::int32_t, std::int64_t>> Rows() {
    const std::vector<WorklistRow> worklist = list_.Worklist(&model_->Index());
    const WorklistRows kept = list_.Rows(&model_->Index());
    EXPECT_EQ(kept.All(), worklist);
    EXPECT_EQ(kept.size(), worklist.size());
    for (std::size_t i = 0; i < worklist.size(); ++i) {
      const auto first = std::find(worklist.begin(), worklist.end(), worklist[i]) - worklist.begin();
      EXPECT_EQ(kept.Find(worklist[i]), first);
      const auto firstOfReceipt =
          std::find_if(worklist.begin(), worklist.end(), [&](const WorklistRow& r) { return r.Position == worklist[i].Position; }) -
          worklist.begin();
      EXPECT_EQ(kept.FirstOf(worklist[i].Position), firstOfReceipt);
    }
    EXPECT_EQ(kept.Find({0, 99}), -1);
    std::vector<std::pair<std::int32_t, std::int64_t>> rows;
    for (const WorklistRow& row : worklist)
      rows.emplace_back(row.Position, list_.FindingOf(row) ? list_.LineOf(static_cast<std::size_t>(row.Finding)) : 0);
    return rows;
  }
};

TEST_F(WorklistTest, ARowPerFindingWithItsNoteAndRows) {
  ASSERT_EQ(list_.Findings().size(), 6u);
  const auto rows = Rows();
  // In file order: receipt 2's disease (line 8) and drug, receipt 3's three, receipt 4's.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.front(), (std::pair<std::int32_t, std::int64_t>{1, 8}));
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
  for (const WorklistRow& row : list_.Worklist()) {
    const ProblemFinding* f = list_.FindingOf(row);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(list_.NoteOf(*f).empty()) << FindingKindName(f->Kind());
    const WorklistCells c = list_.Cells(row);
    EXPECT_EQ(c.Receipt, row.Position + 1);
    EXPECT_EQ(c.ReceiptNumber, "");  // the RE number is the position: not said twice
    EXPECT_EQ(c.Line, std::to_string(list_.LineOf(static_cast<std::size_t>(row.Finding))));
    EXPECT_EQ(c.Error, SeverityOf(f->Kind()) == Severity::Error);
    if (f->Kind() == FindingKind::Contraindicated) {
      // The receipt's own disease the drug is contraindicated with, as the status line says it.
      EXPECT_NE(c.Note.find("禁忌の病名: 胃潰瘍"), std::string::npos) << c.Note;
      EXPECT_EQ(f->DetailRow(), 3);
    }
    if (f->Kind() == FindingKind::UnknownDisease) {
      EXPECT_EQ(f->DiseaseRow(), 2);
    }
  }
}

TEST_F(WorklistTest, FiltersByKindSeveritySearchAndSeen) {
  struct Case {
    const char* name;
    std::vector<FindingKind> kinds;  // empty: all
    SeverityFilter severity;
    const char* search;
    std::vector<std::int32_t> seen;
    bool onlyUnseen;
    std::vector<std::int32_t> receipts;  // of the rows, in order
  };
  const Case cases[] = {
      {"all", {}, SeverityFilter::Any, "", {}, false, {1, 1, 2, 2, 2, 3}},
      {"one kind", {FindingKind::UnknownCode}, SeverityFilter::Any, "", {}, false, {1}},
      {"two kinds", {FindingKind::DayCount, FindingKind::SuspectedDisease}, SeverityFilter::Any, "", {}, false, {2, 3}},
      {"warnings", {}, SeverityFilter::Warnings, "", {}, false, {3}},
      {"errors", {}, SeverityFilter::Errors, "", {}, false, {1, 1, 2, 2, 2}},
      {"a name", {}, SeverityFilter::Any, "田中", {}, false, {2, 2, 2}},
      {"the note's words", {}, SeverityFilter::Any, "禁忌", {}, false, {2}},
      {"seen kept listed", {}, SeverityFilter::Any, "", {1}, false, {1, 1, 2, 2, 2, 3}},
      {"not yet seen", {}, SeverityFilter::Any, "", {1, 3}, true, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_.ShownKinds = ProblemListModel::AllKinds();
    if (!c.kinds.empty()) {
      list_.ShownKinds.fill(false);
      for (FindingKind k : c.kinds) list_.ShownKinds[static_cast<std::size_t>(k)] = true;
    }
    list_.Severities = c.severity;
    list_.Search = S(c.search);
    list_.RestoreSeen(c.seen);
    list_.OnlyUnseen = c.onlyUnseen;
    std::vector<std::int32_t> receipts;
    for (const auto& [position, line] : Rows()) receipts.push_back(position);
    EXPECT_EQ(receipts, c.receipts);
    // Nothing filtered out: the view keeps no list of rows, it reads the findings.
    EXPECT_EQ(list_.Rows(&model_->Index()).EveryFinding(), c.kinds.empty() && c.severity == SeverityFilter::Any &&
                                                              !*c.search && !c.onlyUnseen);
  }
  // The clean receipts listed too: rows of their own.
  list_.ShownKinds = ProblemListModel::AllKinds();
  list_.Severities = SeverityFilter::Any;
  list_.Search.clear();
  list_.OnlyUnseen = false;
  list_.OnlyWithProblems = false;
  EXPECT_EQ(Rows().size(), 7u);
  EXPECT_FALSE(list_.Rows(&model_->Index()).EveryFinding());
}

TEST_F(WorklistTest, SortsByEveryColumnTiesInFileOrder) {
  struct Case {
    WorklistColumn column;
    bool descending;
    std::vector<std::int32_t> receipts;
  };
  // Patients: 鈴木 (1), 田中 (2), 佐藤 (3); charts 1002, 1003, A-77.
  const Case cases[] = {
      {WorklistColumn::Receipt, false, {1, 1, 2, 2, 2, 3}},
      {WorklistColumn::Receipt, true, {3, 2, 2, 2, 1, 1}},
      {WorklistColumn::Chart, false, {1, 1, 2, 2, 2, 3}},
      {WorklistColumn::Chart, true, {3, 2, 2, 2, 1, 1}},
      // The names in CP932's order: 佐 (8DB2), 田 (9363), 鈴 (97E9).
      {WorklistColumn::Patient, false, {3, 2, 2, 2, 1, 1}},
      {WorklistColumn::Severity, false, {1, 1, 2, 2, 2, 3}},  // the errors first, the warning last
      {WorklistColumn::Severity, true, {3, 1, 1, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.column)) + (c.descending ? " descending" : ""));
    list_.SortBy(c.column, c.descending);
    std::vector<std::int32_t> receipts;
    for (const auto& [position, line] : Rows()) receipts.push_back(position);
    EXPECT_EQ(receipts, c.receipts);
  }
  // By line, all rows in line order whatever their receipt.
  list_.SortBy(WorklistColumn::Line, false);
  const auto rows = Rows();
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; }));
  // Marked seen first, when asked for.
  list_.RestoreSeen({3});
  list_.SortBy(WorklistColumn::Seen, true);
  EXPECT_EQ(Rows().front().first, 3);
}

TEST_F(WorklistTest, SeenMarksAreKeptSortedAndForgottenForAnotherFile) {
  EXPECT_TRUE(list_.SetSeen(3, true));
  EXPECT_TRUE(list_.SetSeen(1, true));
  EXPECT_FALSE(list_.SetSeen(1, true));  // no change
  EXPECT_EQ(list_.SeenReceipts(), (std::vector<std::int32_t>{1, 3}));
  EXPECT_TRUE(list_.IsSeen(3));
  EXPECT_TRUE(list_.SetSeen(3, false));
  EXPECT_FALSE(list_.IsSeen(3));
  list_.RestoreSeen({5, -1, 2, 2});
  EXPECT_EQ(list_.SeenReceipts(), (std::vector<std::int32_t>{2, 5}));
  // The same file checked again keeps them; another file starts with none.
  Form1Model& m = *model_;
  list_.RunNow(m.Snapshot().ReceiptFileName, m.ReceiptFilePath(), m.MastersInUse());
  EXPECT_EQ(list_.SeenReceipts(), (std::vector<std::int32_t>{2, 5}));
  list_.RunNow(S("other.uke"), m.ReceiptFilePath(), m.MastersInUse());
  EXPECT_TRUE(list_.SeenReceipts().empty());
}

TEST_F(WorklistTest, TheCsvMakesItsCellsSafeAsTheCheckDoes) {
  list_.RestoreSeen({2});
  const std::string csv = WorklistCsv(list_, list_.Worklist());
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF" "receipt,receipt_number,chart,patient,line,kind,severity,seen,note\r\n", 0), 0u);
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < csv.size();) {
    const std::size_t end = csv.find("\r\n", from);
    lines.push_back(csv.substr(from, end - from));
    from = end + 2;
  }
  ASSERT_EQ(lines.size(), 1 + list_.Worklist().size());
  EXPECT_EQ(lines[1].rfind("2,,1002,鈴木　一郎,8,unknown-disease,error,0,", 0), 0u) << lines[1];
  // Receipt 4's chart "A-77" leads with no formula sign: it stands as written.
  EXPECT_NE(lines.back().find(",A-77,佐藤　花子,"), std::string::npos) << lines.back();
  for (const std::string& line : lines)
    if (line.find(",田中　次郎,") != std::string::npos) {
      EXPECT_NE(line.find(",error,1,"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

// The list's storage: notes kept once and read back by number, texts of any
// size in blocks that never move, and storage grown by blocks read across them.
TEST(ProblemListStorage, NotesKeptOnceTextsAndBlocksReadBack) {
  NoteTable notes;
  std::vector<std::uint32_t> first;
  // Each note twice, the second time after every other: the table grows meanwhile.
  for (int round = 0; round < 2; ++round)
    for (int n = 0; n < 3000; ++n) {
      const std::string note = "note " + std::to_string(n) + (n % 7 == 0 ? std::string(300, 'x') : "");
      const std::uint32_t id = notes.Add(note);
      if (round == 0) first.push_back(id);
      else EXPECT_EQ(id, first[static_cast<std::size_t>(n)]) << note;
    }
  EXPECT_EQ(notes.size(), 3000u);
  notes.Finish();  // read as before without its lookup
  for (int n = 0; n < 3000; n += 499)
    EXPECT_EQ(notes[first[static_cast<std::size_t>(n)]],
              "note " + std::to_string(n) + (n % 7 == 0 ? std::string(300, 'x') : ""));

  TextBlocks texts;
  const std::string big(3 << 20, 'b');  // more than a block
  const TextBlocks::Place a = texts.Add("before");
  const TextBlocks::Place b = texts.Add(big);
  const TextBlocks::Place c = texts.Add("after");
  EXPECT_EQ(texts.View(a, 6), "before");
  EXPECT_EQ(texts.View(b, big.size()), big);
  EXPECT_EQ(texts.View(c, 5), "after");

  BlockVector<std::int32_t, 16> blocks;
  for (std::int32_t i = 0; i < 100; ++i) blocks.emplace_back() = i * 3;
  ASSERT_EQ(blocks.size(), 100u);
  EXPECT_EQ(blocks.at(99), 297);
  EXPECT_THROW(blocks.at(100), std::out_of_range);
  std::int32_t expected = 0;
  for (const std::int32_t v : blocks) {
    EXPECT_EQ(v, expected);
    expected += 3;
  }
  EXPECT_EQ(expected, 300);
  blocks.clear();
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(blocks.emplace_back(), 0);  // a fresh element after a clear
}

}  // namespace
}  // namespace quillet::test
