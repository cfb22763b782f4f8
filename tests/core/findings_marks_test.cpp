// The window and the check never disagree: every receipt of the demo clinic and
// of the real claim file is shown in the main window and checked, and the
// window's marks, disease marks, click messages and day-view marks are what
// the findings say.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "app/problem_list.hpp"
#include "check/file_check.hpp"
#include "check/receipt_check.hpp"
#include "receipt/claim_file.hpp"
#include "support/national_masters.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

struct Tally {
  int receipts = 0;
  std::map<FindingKind, int> findings;
};

// Shows every receipt of `claim` in a fresh window model started in `folder`
// and compares it with the findings of the same receipt read from the file.
Tally CompareEveryReceipt(const fs::path& folder, const std::string& claim) {
  Tally tally;
  RecordingUi ui;
  Form1Model m(ui, ui);
  m.SetCurrentFolder(folder);
  m.FormCreate(ToSjis(claim));
  EXPECT_TRUE(ui.Messages.empty()) << claim;
  const Masters masters = m.MastersInUse();
  ClaimFile file;
  EXPECT_TRUE(file.OpenIndexed(m.ReceiptFilePath()));
  EXPECT_EQ(file.ReceiptCount(), m.Snapshot().ReceiptCount) << claim;
  // The whole-file check's findings, duplicates of earlier receipts included.
  std::vector<std::vector<Finding>> fileFindings;
  EXPECT_TRUE(CheckEveryReceipt(file, masters, [&](const Receipt&, const std::vector<Finding>& found) {
    fileFindings.push_back(found);
    return true;
  }));
  EXPECT_TRUE(file.OpenIndexed(m.ReceiptFilePath()));
  Receipt receipt;
  // Shown from the last receipt back: the window walks the file as far as it
  // must to name an earlier receipt of the same patient.
  for (int n = m.Snapshot().ReceiptCount - 1; n >= 0; --n) {
    SCOPED_TRACE(claim + " receipt " + std::to_string(n));
    m.ShowReceiptAt(n, 0, 0);
    const Form1Snapshot shown = m.Snapshot();
    EXPECT_TRUE(file.Read(n, receipt));
    const std::vector<Finding>& findings = fileFindings.at(static_cast<std::size_t>(n));
    ++tally.receipts;

    std::vector<RowMark> detailMarks(static_cast<std::size_t>(shown.DetailRowCount), RowMark::None);
    std::vector<RowMark> diseaseMarks(receipt.SY().size() + 1, RowMark::None);
    std::vector<RowMark> totalsMarks(static_cast<std::size_t>(shown.TotalsGrid.RowCount()), RowMark::None);
    std::map<int, const Finding*> drugRows;
    std::set<int> boxes;  // boxes painted for a number or a date
    // A disease row takes the colour of its gravest finding: a code the
    // master lacks, then an impossible date, then a suspected disease.
    auto paintDisease = [&](std::size_t row, RowMark mark) {
      auto rank = [](RowMark m) {
        return m == RowMark::Uncoded ? 3 : m == RowMark::DiseaseDate ? 2 : m == RowMark::SuspectedDisease ? 1 : 0;
      };
      if (rank(mark) > rank(diseaseMarks.at(row))) diseaseMarks.at(row) = mark;
    };
    for (const Finding& f : findings) {
      ++tally.findings[f.Kind];
      const auto row = static_cast<std::size_t>(f.Row);
      if (f.Donor && f.Kind != FindingKind::NotIndicated && f.Kind != FindingKind::Contraindicated &&
          f.Kind != FindingKind::DayCount) {
        detailMarks.at(row) = RowMark::Uncoded;  // an organ donor's line or heading row
        continue;
      }
      switch (f.Kind) {
        case FindingKind::UnknownCode: detailMarks.at(row) = RowMark::Uncoded; break;
        case FindingKind::NotIndicated: detailMarks.at(row) = RowMark::NotIndicated; drugRows[f.Row] = &f; break;
        case FindingKind::Contraindicated: detailMarks.at(row) = RowMark::Contraindicated; drugRows[f.Row] = &f; break;
        case FindingKind::UnknownDisease: paintDisease(row, RowMark::Uncoded); break;
        case FindingKind::DayCount: break;  // compared with the day view below
        case FindingKind::PointsTotal:
          if (row < totalsMarks.size()) totalsMarks[row] = WithPointsDiffering(totalsMarks[row]);  // a row the grid has
          break;
        case FindingKind::VisitDays:
          if (row < totalsMarks.size()) totalsMarks[row] = WithDaysDiffering(totalsMarks[row]);
          break;
        case FindingKind::PayerNumber:
          // The boxes of the insurance and the first two public expenses.
          if (f.Row == 1) boxes.insert(box::Insurer);
          if (f.Row == 2) boxes.insert(f.Field == field::RecipientNumber ? box::FirstRecipient : box::FirstPublicPayer);
          if (f.Row == 3) boxes.insert(f.Field == field::RecipientNumber ? box::SecondRecipient : box::SecondPublicPayer);
          break;
        case FindingKind::DiseaseDate:
          if (f.Row == 0) boxes.insert(box::BirthDate); else paintDisease(row, RowMark::DiseaseDate);
          break;
        case FindingKind::SuspectedDisease: paintDisease(row, RowMark::SuspectedDisease); break;
        case FindingKind::DuplicatePatient:
          boxes.insert(box::ChartNumber);
          boxes.insert(box::PatientName);
          break;
        case FindingKind::PayerLine: break;  // the grid leaves a repeated KO out: shown by the totals above
      }
    }
    const std::vector<RowMark> shownDetail(shown.DetailMarks.begin(), shown.DetailMarks.begin() + shown.DetailRowCount);
    EXPECT_EQ(shownDetail, detailMarks);
    const std::vector<RowMark> shownDisease(shown.DiseaseMarks.begin(),
                                            shown.DiseaseMarks.begin() + static_cast<std::ptrdiff_t>(diseaseMarks.size()));
    EXPECT_EQ(shownDisease, diseaseMarks);
    EXPECT_EQ(shown.TotalsMarks, totalsMarks);
    std::set<int> shownBoxes;
    for (int b = 1; b <= Form1Model::kEditCount; ++b)
      if (!shown.BoxTips[static_cast<std::size_t>(b)].empty()) shownBoxes.insert(b);
    EXPECT_EQ(shownBoxes, boxes);

    // A click on each coloured drug row names the finding's diseases.
    for (const auto& [row, f] : drugRows) {
      ui.Messages.clear();
      EXPECT_TRUE(m.SelectDetailRow(row));
      m.ClickDetailRow();
      std::string expected = ToSjis(f->Kind == FindingKind::Contraindicated ? "禁忌病名:" : "適応病名:");
      for (const std::string& name : DiseaseNamesOf(f->Kind, f->DiseaseCodes, masters.Diseases)) expected += name + ",";
      EXPECT_EQ(ui.Messages.size(), 1u) << "row " << row;
      if (!ui.Messages.empty()) {
        EXPECT_EQ(U(ui.Messages[0]), U(expected)) << "row " << row;
      }
    }
    ui.Messages.clear();

    // Every painted row says why in words, and an unpainted one says nothing.
    auto notesFollowMarks = [](const char* grid, const std::vector<RowMark>& marks, const std::vector<std::string>& notes,
                               std::size_t rows) {
      for (std::size_t r = 1; r < rows; ++r)
        EXPECT_EQ(notes.at(r).empty(), marks.at(r) == RowMark::None) << grid << " row " << r << ": " << U(notes.at(r));
    };
    notesFollowMarks("detail", shown.DetailMarks, shown.DetailNotes, detailMarks.size());
    notesFollowMarks("disease", shown.DiseaseMarks, shown.DiseaseNotes, diseaseMarks.size());
    notesFollowMarks("totals", shown.TotalsMarks, shown.TotalsNotes, totalsMarks.size());

    // The day view marks the rows whose day counts do not add up: the
    // day-count findings.
    std::vector<RowMark> dayMarks(static_cast<std::size_t>(shown.DetailRowCount), RowMark::None);
    for (const Finding& f : findings)
      if (f.Kind == FindingKind::DayCount) dayMarks.at(static_cast<std::size_t>(f.Row)) = RowMark::Uncoded;
    m.ToggleDayView();
    const Form1Snapshot day = m.Snapshot();
    EXPECT_TRUE(day.DayViewShown);
    const std::vector<RowMark> dayShown(day.DetailMarks.begin(), day.DetailMarks.begin() + day.DetailRowCount);
    EXPECT_EQ(dayShown, dayMarks);
    EXPECT_TRUE(ui.Messages.empty());
    ui.Messages.clear();
  }
  m.FormClose();
  return tally;
}

TEST(FindingsAndMarks, AgreeOnEveryReceiptOfTheDemoClinic) {
  TempDir dir;
  const std::string work = (DemoDir() / "c" / "kvz" / "work").generic_string() + "/";
  WriteBytes(dir / "kvz.ini", "wpath=" + work + "\r\neditor=ed\r\n");
  Tally all;
  for (const char* claim : {"jcsvs.uke", "jcsvk.uke", "jcsvkou.uke", "jcsvkk.uke"}) {
    const Tally t = CompareEveryReceipt(dir.path(), work + claim);
    all.receipts += t.receipts;
    for (const auto& [kind, count] : t.findings) all.findings[kind] += count;
  }
  EXPECT_GT(all.receipts, 10);
  // The demo clinic shows every kind of mark, so the comparison above meant something.
  for (FindingKind kind : kFindingKinds) EXPECT_GT(all.findings[kind], 0) << FindingKindName(kind);
}

// Counts and days are numbers: a count written "07" with seven days adds up,
// and so does an empty count with no days (0 = 0). A comparison of texts
// would mark both; the day view must mark only the true mismatch.
TEST(FindingsAndMarks, DayViewMarksTheDayCountFindingsWhereTextsAndNumbersDiffer) {
  TempDir dir;
  const std::string work = (DemoDir() / "c" / "kvz" / "work").generic_string() + "/";
  WriteBytes(dir / "kvz.ini", "wpath=" + work + "\r\neditor=ed\r\n");
  // An SI line with its count (field 7) and days 1-31 (fields 14-44).
  auto si = [](const std::string& count, int days) {
    std::string line = "SI,12,1,112007410,,73," + count + ",,,,,,";
    for (int d = 1; d <= 31; ++d) line += d <= days ? ",1" : ",";
    return line + "\r\n";
  };
  WriteSjis(dir / "claim.uke", "IR,1,13,1,1312345,,テスト,202611,00,\r\n"
                               "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n" +
                                   si("07", 7) + si("", 0) + si("3", 2) + si("7", 7));
  const Tally t = CompareEveryReceipt(dir.path(), (dir / "claim.uke").string());
  EXPECT_EQ(t.receipts, 1);
  EXPECT_EQ(t.findings.count(FindingKind::DayCount) ? t.findings.at(FindingKind::DayCount) : 0, 1);
}

TEST(FindingsAndMarks, AgreeOnEveryReceiptOfTheRealClaimFile) {
  if (!HasNationalData(SharedData())) GTEST_SKIP() << "real data not found under " << SharedData();
  TempDir dir;
  WriteClinicSettings(dir.path(), "work/");
  BuildNationalMasters(SharedData(), dir / "work");
  const Tally t = CompareEveryReceipt(dir.path(), RealClaimFile(SharedData()).string());
  EXPECT_EQ(t.receipts, 75);
  // The data's README: 26 lines carry codes retired by the 2024 masters; every
  // disease and modifier code is in them (the uncoded disease 0000999 too).
  // The national data hold no indications.
  EXPECT_EQ(t.findings.count(FindingKind::UnknownCode) ? t.findings.at(FindingKind::UnknownCode) : 0, 26);
  EXPECT_EQ(t.findings.count(FindingKind::UnknownDisease), 0u);
  EXPECT_EQ(t.findings.count(FindingKind::NotIndicated), 0u);
  EXPECT_EQ(t.findings.count(FindingKind::Contraindicated), 0u);
  // Every HO and KO total adds up (69 HO and 71 KO lines).
  EXPECT_EQ(t.findings.count(FindingKind::PointsTotal), 0u);
  std::cout << "[ real data ] receipts " << t.receipts << ", day-count findings "
            << (t.findings.count(FindingKind::DayCount) ? t.findings.at(FindingKind::DayCount) : 0) << "\n";
}

}  // namespace
}  // namespace quillet::test
