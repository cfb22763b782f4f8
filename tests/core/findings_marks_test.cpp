// The window and the check never disagree: every receipt of the demo clinic and
// of the real claim file is shown in the main window and checked, and the
// window's marks, box tips, click messages and day-view marks are what the
// findings and their kinds say; small receipts show which mark, which box and
// which colour a clerk sees for each kind of finding.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "check/finding_place.hpp"
#include "check/receipt_check.hpp"
#include "clinic_fixture.hpp"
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
  // Nothing is told but, with a quillet.ini, which tables and months are used.
  for (const std::string& said : ui.Messages)
    for (std::size_t from = 0; from < said.size();) {
      const std::size_t to = std::min(said.find('\n', from), said.size());
      EXPECT_TRUE(U(said.substr(from, to - from)).ends_with("を使います")) << claim << ": " << U(said);
      from = to + 1;
    }
  ui.Messages.clear();
  const Masters masters = m.MastersInUse();
  ClaimFile file;
  EXPECT_TRUE(file.OpenIndexed(m.ReceiptFilePath()));
  EXPECT_EQ(file.ReceiptCount(), m.Snapshot().ReceiptCount) << claim;
  // The whole-file check's findings, duplicates of earlier receipts included,
  // with the checks the window uses for the file.
  std::vector<std::vector<Finding>> fileFindings;
  EXPECT_TRUE(CheckEveryReceipt(
      file, masters,
      [&](const Receipt&, const std::vector<Finding>& found) {
        fileFindings.push_back(found);
        return true;
      },
      nullptr, m.Checks()));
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
    std::vector<const Finding*> onBoxes;  // findings the boxes tell
    // A row takes the mark its kind gives, the graver one where several
    // findings land on it; the totals mark the points and the days apart.
    const ReceiptLayout layout(receipt);
    for (const Finding& f : findings) {
      ++tally.findings[f.Kind];
      const FindingKindRow& kind = KindRow(f.Kind);
      const FindingPlace at = PlaceOf(layout, f);
      const auto row = static_cast<std::size_t>(at.Row);
      if (f.Record == "RE" || kind.Place == KindPlace::PayerBox) {
        // The boxes of the insurance and the first two public expenses, and the RE line's.
        if (f.Record == "RE" || (at.Grid == LayoutGrid::Totals && at.Row <= 3)) onBoxes.push_back(&f);
        continue;
      }
      if (kind.Place != KindPlace::Row) continue;  // the day view's, below; or no row of its own
      if (at.Grid == LayoutGrid::Totals) {
        if (row < totalsMarks.size())  // a row the grid has
          totalsMarks[row] = f.Kind == FindingKind::VisitDays ? WithDaysDiffering(totalsMarks[row])
                                                              : WithPointsDiffering(totalsMarks[row]);
      } else if (at.Grid == LayoutGrid::Disease) {
        diseaseMarks.at(row) = MarkWith(diseaseMarks.at(row), f.Kind);
      } else {
        detailMarks.at(row) = MarkWith(detailMarks.at(row), f.Kind);  // an organ donor's lines too
        if (NamesDiseases(kind.Mark)) drugRows[at.Row] = &f;
      }
    }
    const std::vector<RowMark> shownDetail(shown.DetailMarks.begin(), shown.DetailMarks.begin() + shown.DetailRowCount);
    EXPECT_EQ(shownDetail, detailMarks);
    const std::vector<RowMark> shownDisease(shown.DiseaseMarks.begin(),
                                            shown.DiseaseMarks.begin() + static_cast<std::ptrdiff_t>(diseaseMarks.size()));
    EXPECT_EQ(shownDisease, diseaseMarks);
    EXPECT_EQ(shown.TotalsMarks, totalsMarks);
    // Each note the boxes tell is a finding's, and each finding on a box is told.
    std::vector<std::string> tips;
    for (int b = 1; b <= Form1Model::kBoxCount; ++b)
      if (const std::string& tip = shown.BoxTips[static_cast<std::size_t>(b)]; !tip.empty()) tips.push_back(tip);
    for (const Finding* f : onBoxes)
      EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const std::string& t) { return t.find(f->Note) != std::string::npos; }))
          << FindingKindName(f->Kind) << " " << U(f->Note);
    for (const std::string& tip : tips) {
      for (std::size_t from = 0; from <= tip.size();) {
        const std::size_t to = std::min(tip.find('\n', from), tip.size());
        const std::string note = tip.substr(from, to - from);
        EXPECT_TRUE(std::any_of(onBoxes.begin(), onBoxes.end(), [&](const Finding* f) { return f->Note == note; })) << U(note);
        from = to + 1;
      }
    }

    // The key i on each coloured drug row names the finding's drug and, for a
    // contraindication, only this receipt's diseases among the drug's.
    for (const auto& [row, f] : drugRows) {
      ui.Messages.clear();
      EXPECT_TRUE(m.SelectDetailRow(row));
      m.ExplainDetailRow();
      EXPECT_EQ(ui.Messages.size(), 1u) << "row " << row;
      if (ui.Messages.empty()) continue;
      const std::string said = U(ui.Messages[0]);
      EXPECT_EQ(said, U(m.Snapshot().DetailNotes.at(static_cast<std::size_t>(row)))) << "row " << row;
      EXPECT_NE(said.back(), ',') << said;
      if (f->Kind == FindingKind::Contraindicated && !f->Donor) {
        // Named: each contraindicated disease the receipt has; not named: those it has not.
        std::set<std::string> own;
        for (const ClaimRecord* sy : receipt.SY()) own.insert(std::string(sy->Field(sy::DiseaseCode)));
        const std::size_t at = said.find("禁忌の病名: ");
        EXPECT_NE(at, std::string::npos) << said;
        const std::string listed = at == std::string::npos ? std::string() : said.substr(at);
        int named = 0;
        for (std::size_t slot = 10; slot < f->DiseaseCodes.size(); ++slot) {
          const std::int32_t code = f->DiseaseCodes[slot];
          if (code == 0) continue;
          const std::string name = U(DiseaseNamesOf(f->Kind, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, code, 0, 0}, masters.Diseases).at(0));
          const bool has = own.count(std::to_string(code)) > 0;
          EXPECT_EQ(listed.find(name) != std::string::npos, has) << name << " in " << said;
          named += has;
        }
        EXPECT_GT(named, 0) << said;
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
      if (KindRow(f.Kind).Place == KindPlace::DayView)
        dayMarks.at(static_cast<std::size_t>(PlaceOf(layout, f).Row)) = KindRow(f.Kind).Mark;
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

// Small receipts on the test clinic's masters (clinic_fixture.hpp) and what
// the clerk sees of them: the marks of the grids' rows from row 1, the day
// view's marks and the boxes with a tip. Every kind of finding is among them
// or in the demo clinic.
struct ShownCase {
  const char* name;
  std::string claim;  // UTF-8, CR LF
  int receipt;        // the receipt looked at, 0-based
  std::map<FindingKind, int> findings;  // of the whole file, by kind
  std::vector<RowMark> detail, disease, totals, dayView;
  std::set<int> boxes;
};

constexpr const char* kRe = "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n";
// A detail line with day 1 marked (field 14): its days add up when `count` is 1.
std::string OnDayOne(const std::string& head, int count) {
  return head + "," + std::to_string(count) + ",,,,,,,1,\r\n";
}

const std::vector<ShownCase>& ShownCases() {
  using K = FindingKind;
  using M = RowMark;
  static const std::vector<ShownCase> cases = {
      {"a code the masters lack, a drug no disease indicates, a contraindicated drug",
       std::string(kRe) + "HO,06131239,,1,1,308,,,,,,0,\r\nSY,5319009,20240101,1,,,01,\r\n" +
           OnDayOne("SI,11,1,111999999,,288", 1) + OnDayOne("IY,21,1,610463147,1,10", 1) +
           OnDayOne("IY,21,1,620098801,1,10", 1),
       0, {{K::UnknownCode, 1}, {K::NotIndicated, 1}, {K::Contraindicated, 1}},
       {M::Uncoded, M::NotIndicated, M::Contraindicated}, {M::None}, {M::None}, {M::None, M::None, M::None}, {}},
      // Row 1: a code the master lacks and a start after the month; row 2: a
      // start before the birth of a suspected disease long open; row 3: a
      // suspected disease long open.
      {"the graver mark wins a disease row",
       std::string(kRe) + "SY,1234567,20261201,1,,,,\r\nSY,7243003,19500101,1,8002,,,\r\nSY,7243003,20240101,1,8002,,,\r\n",
       0, {{K::UnknownDisease, 1}, {K::DiseaseDate, 2}, {K::SuspectedDisease, 2}},
       {M::None}, {M::Uncoded, M::DiseaseDate, M::SuspectedDisease}, {M::None}, {M::None}, {}},
      // 288 + 2 x 10 points on one day; the HO claims 999 points on 2 days.
      {"totals that do not add up, day counts that do not",
       std::string(kRe) + "HO,06131239,,1,2,999,,,,,,0,\r\nSY,5319009,20240101,1,,,01,\r\n" +
           OnDayOne("SI,11,1,111000110,,288", 1) + OnDayOne("IY,21,1,620000001,1,10", 2),
       0, {{K::PointsTotal, 1}, {K::VisitDays, 1}, {K::DayCount, 1}},
       {M::None, M::None}, {M::None}, {M::PointsAndDaysDiffer}, {M::None, M::Uncoded}, {}},
      // A disease begun before a birth after the month is wrong too.
      {"a birth after the month, an insurer number with a wrong check digit, a repeated HO",
       "RE,1,1112,202610,山田　太郎,1,20270101,70,,,,,,1001,\r\nHO,06131230,,1,0,0,,,,,,0,\r\n"
       "HO,06131247,,1,0,0,,,,,,0,\r\nSY,5319009,20240101,1,,,01,\r\n",
       0, {{K::DiseaseDate, 2}, {K::PayerNumber, 1}, {K::PayerLine, 1}},
       {M::None}, {M::DiseaseDate}, {M::None}, {M::None}, {box::BirthDate, box::Insurer}},
      {"the same patient twice",
       std::string(kRe) + "HO,06131239,,1,0,0,,,,,,0,\r\nSY,5319009,20240101,1,,,01,\r\n" + kRe +
           "HO,06131239,,1,0,0,,,,,,0,\r\nSY,5319009,20240101,1,,,01,\r\n",
       1, {{K::DuplicatePatient, 1}}, {M::None}, {M::None}, {M::None}, {M::None}, {box::ChartNumber, box::PatientName}},
      // A receipt needs an SY line of the recipient's; the receipt's number box says it has none.
      {"no SY line", std::string(kRe) + "HO,06131239,,1,0,0,,,,,,0,\r\n", 0, {{K::NoDisease, 1}}, {M::None}, {M::None},
       {M::None}, {M::None}, {box::ReceiptOfCount}},
      // The card's number tells the payer whose receipt it is: its box says it is missing.
      {"an HO without the insured person's number, a KO without the recipient its law needs",
       std::string(kRe) + "HO,06131239,１２３,,0,0,,,,,,0,\r\nKO,12131017,,,0,0,\r\nKO,30131015,,,0,0,\r\n"
                          "SY,5319009,20240101,1,,,01,\r\n",
       0, {{K::InsuredNumber, 2}}, {M::None}, {M::None}, {M::None}, {M::None},
       {box::InsuranceNumber, box::FirstRecipient}},
      {"one SY line", std::string(kRe) + "HO,06131239,,1,0,0,,,,,,0,\r\nSY,5319009,20240101,1,,,01,\r\n", 0, {},
       {M::None}, {M::None}, {M::None}, {M::None}, {}},
      {"only an organ donor's SY line",
       std::string(kRe) + "HO,06131239,,1,0,0,,,,,,0,\r\nTI,1,1,13,1,1399999,,提供病院,,\r\n"
                          "TR,1,1992,202610,,1,19700101,,,,,,,2001,,,,\r\nTS,0,0,,\r\nSY,7243003,20240101,1,,,,\r\n",
       0, {{K::NoDisease, 1}}, {M::None, M::None}, {M::None}, {M::None}, {M::None, M::None}, {box::ReceiptOfCount}},
      // Yellow, as a disease without a code is; but a disease line.
      {"an SY line without a code is a disease line still",
       std::string(kRe) + "HO,06131239,,1,0,0,,,,,,0,\r\nSY,,20240101,1,,かぜ,01,\r\n", 0, {{K::UnknownDisease, 1}},
       {M::None}, {M::Uncoded}, {M::None}, {M::None}, {}},
  };
  return cases;
}

class ShownFindings : public ClinicTest {};

TEST_F(ShownFindings, EachKindShowsWhereTheClerkLooks) {
  for (const ShownCase& c : ShownCases()) {
    SCOPED_TRACE(c.name);
    clinic_.Standard().Diseases(std::string(ClinicFixture::kDiseases) + "疑い                             8002\r\n");
    clinic_.Claim(c.claim);
    const Tally t = CompareEveryReceipt(clinic_.Folder(), "work/jcsvs.uke");
    EXPECT_EQ(t.findings, c.findings);
    Form1Model& m = Start();
    EXPECT_TRUE(Messages().empty());
    m.ShowReceiptAt(c.receipt, 0, 0);
    const Form1Snapshot shown = m.Snapshot();
    auto rows = [](const std::vector<RowMark>& marks, std::size_t n) {
      return std::vector<RowMark>(marks.begin() + 1, marks.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    };
    EXPECT_EQ(rows(shown.DetailMarks, c.detail.size()), c.detail);
    EXPECT_EQ(rows(shown.DiseaseMarks, c.disease.size()), c.disease);
    EXPECT_EQ(rows(shown.TotalsMarks, c.totals.size()), c.totals);
    std::set<int> boxes;
    for (int b = 1; b <= Form1Model::kBoxCount; ++b)
      if (!shown.BoxTips[static_cast<std::size_t>(b)].empty()) boxes.insert(b);
    EXPECT_EQ(boxes, c.boxes);
    m.ToggleDayView();
    EXPECT_EQ(rows(m.Snapshot().DetailMarks, c.dayView.size()), c.dayView);
  }
}

TEST(FindingsAndMarks, AgreeOnEveryReceiptOfTheDemoClinic) {
  TempDir dir;
  const std::string work = (DemoDir() / "c" / "kvz" / "work").generic_string() + "/";
  WriteBytes(dir / "kvz.ini", "wpath=" + work + "\r\neditor=ed\r\n");
  // The demo's quillet.ini, its folders on the demo's drive C as this system names them.
  const std::string kvz = (DemoDir() / "c" / "kvz").generic_string() + "/";
  WriteBytes(dir / "quillet.ini", "national-masters=" + kvz + "national/\r\npoint-table=" + kvz +
                                      "tensuhyo/\r\nearlier-claims=" + kvz + "claims/\r\n");
  Tally all;
  for (const char* claim : {"jcsvs.uke", "jcsvk.uke", "jcsvkou.uke", "jcsvkk.uke"}) {
    const Tally t = CompareEveryReceipt(dir.path(), work + claim);
    all.receipts += t.receipts;
    for (const auto& [kind, count] : t.findings) all.findings[kind] += count;
  }
  EXPECT_GT(all.receipts, 10);
  // The demo clinic shows nearly every kind, so the comparison above meant
  // something; the small receipts above show each of the others.
  for (const ShownCase& c : ShownCases())
    for (const auto& [kind, count] : c.findings) all.findings[kind] += count;
  // The file's own kinds are no receipt's: their cases are the file check's
  // (claim_rules_test.cpp). The payers' tables' rules and the rules across
  // months are the demo's too: it carries the tables and earlier months.
  for (FindingKind kind : kFindingKinds)
    if (KindRow(kind).Place != KindPlace::File) {
      EXPECT_GT(all.findings[kind], 0) << FindingKindName(kind);
    }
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
                                   si("07", 7) + si("", 0) + si("3", 2) + si("7", 7) + "GO,0,0,99\r\n");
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
