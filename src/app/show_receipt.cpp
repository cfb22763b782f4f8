// Putting one receipt on the main window: the reset, the read from the index
// position to the next RE line, and the header records RE, HO and KO.
#include "app/form1.hpp"

#include <algorithm>

#include <map>

#include "app/mark_notes.hpp"
#include "check/payer_lines.hpp"
#include "platform/paths.hpp"
#include "app/problem_list.hpp"
#include "check/finding_place.hpp"
#include "check/receipt_check.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {

ReceiptIndexEntry Form1Model::CurrentEntry() const {
  return FReceiptIndex.at(static_cast<std::size_t>(FCurrentReceipt));
}

void Form1Model::EnsureDetailRow(int row) {
  if (row >= StringGrid1.RowCount()) StringGrid1.SetRowCount(row + 1);
  if (static_cast<std::size_t>(row) >= FDetailRowMarks.size()) FDetailRowMarks.resize(static_cast<std::size_t>(row) + 1, RowMark::None);
  if (static_cast<std::size_t>(row) >= detailNotes_.size()) detailNotes_.resize(static_cast<std::size_t>(row) + 1);
}

void Form1Model::EnsureDiseaseRow(int row) {
  if (row >= StringGrid3.RowCount()) StringGrid3.SetRowCount(row + 1);
  if (static_cast<std::size_t>(row) >= FDiseaseRowMarks.size()) {
    FDiseaseRowMarks.resize(static_cast<std::size_t>(row) + 1, RowMark::None);
    FDiseaseRowTips.resize(static_cast<std::size_t>(row) + 1);
    diseaseNotes_.resize(static_cast<std::size_t>(row) + 1);
  }
}

void Form1Model::ShowReceipt(int n) {
  StringGrid1.Row = 1;
  FDetailRowCount = 1;
  FDiseaseCodes.clear();
  FDayViewShown = false;
  // Rows added for a long receipt go again; the rest is emptied.
  StringGrid1.SetRowCount(kDetailRows);
  for (int r = 1; r < kDetailRows; ++r) StringGrid1.ClearRow(r);
  FDetailRowMarks.assign(kDetailRows, RowMark::None);
  FFlaggedDrugs.clear();
  StringGrid2.SetRowCount(4);
  FTotalsRowMarks.assign(4, RowMark::None);
  FTotalsRowTips.assign(4, std::string());
  FTotalsDaysTips.assign(4, std::string());
  for (std::string& tip : FBoxTips) tip.clear();
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 4; ++c) StringGrid2.Cell(c, r).clear();
  StringGrid3.SetRowCount(kDiseaseRows);
  for (int r = 1; r < kDiseaseRows; ++r) StringGrid3.ClearRow(r);
  FDiseaseRowMarks.assign(kDiseaseRows, RowMark::None);
  FDiseaseRowTips.assign(kDiseaseRows, std::string());
  detailNotes_.assign(kDetailRows, std::string());
  totalsNotes_.assign(4, std::string());
  diseaseNotes_.assign(kDiseaseRows, std::string());
  pointsSums_.clear();
  noteGrid_ = WindowGrid::Detail;
  // Every box of the receipt area, so nothing of the previous patient stays.
  for (int e : {box::ChartNumber, box::PatientName, box::Sex, box::BirthDate, box::Insurer, box::InsuranceSymbol,
                box::FirstPublicPayer, box::FirstRecipient, box::SecondPublicPayer, box::SecondRecipient,
                box::SpecialNotes, box::ReceiptOfCount, box::TreatmentMonth, box::BenefitRatio, box::InsuranceNumber})
    Edit(e).clear();
  // Nor in the fields that later open the patient's files.
  FChartNumber.clear();
  FTreatmentYear = FTreatmentMonth = FPreviousYear = FPreviousMonth = 0;

  FCurrentReceipt = n;
  // Read the receipt whole, check it, then render it: the marks are the
  // check's findings, so the window and the problem list never disagree.
  shownLayout_ = ReceiptLayout();  // the read reuses the records it viewed
  if (Status read = FClaimFile.Read(n, shownReceipt_); !read) {
    // Nothing of a receipt cut short is shown: the rows stay empty.
    shownJudgement_ = {};
    dialogs_.ShowMessage(Describe(read.Error()));
    return;
  }
  shownLayout_ = ReceiptLayout(shownReceipt_);
  shownJudgement_ = JudgeReceipt(shownReceipt_, startup_.View(), startup_.Checks());
  if (startup_.Checks().On(FindingKind::DuplicatePatient)) AddDuplicateFinding(n);
  FDiseaseCodes = shownJudgement_.CodedDiseases;
  int diseaseRow = 1;
  showingBadValues_.clear();
  showingFile_ = SjisFileName(FReceiptFileName);
  {
    // Rows placed before an error ends the showing keep their marks.
    struct MarkRows {
      Form1Model& m;
      const int& diseaseRows;
      ~MarkRows() { m.ApplyFindings(diseaseRows); }
    } marks{*this, diseaseRow};
    for (const ClaimRecord& line : shownReceipt_.Lines()) {
      showingLine_ = line.LineNumber();
      ShowReceiptLine(line, diseaseRow);
    }
  }
  // The check leaves a DPC receipt's totals alone: the clerk reads why where
  // a sum would stand.
  if (shownReceipt_.Dpc()) pointsSums_ = ToSjis("DPC（包括評価）のレセプトです。請求点と実日数は明細の合計と比べていません");
  // Told once the whole receipt is on the window.
  ShowBadValues(showingFile_, showingBadValues_);
}

void Form1Model::AddDuplicateFinding(std::int32_t n) {
  DuplicateWalk& walk = duplicateWalk_;
  Receipt walked;
  PatientKeys keys;
  Finding found;
  for (; walk.Next <= n; ++walk.Next) {
    // A receipt that cannot be read is said by the showing; the walk waits at it.
    if (!FClaimFile.Read(walk.Next, walked)) return;
    MakePatientKeys(walked, keys);
    if (walk.Seen.Check(walked, keys, found)) walk.Found.push_back(std::move(found));
  }
  const std::int64_t reLine = shownReceipt_.RE().LineNumber();
  const auto it = std::find_if(walk.Found.begin(), walk.Found.end(), [&](const Finding& f) { return f.Line == reLine; });
  if (it == walk.Found.end()) return;
  std::vector<Finding>& findings = shownJudgement_.Findings;
  findings.insert(std::upper_bound(findings.begin(), findings.end(), reLine,
                                   [](std::int64_t line, const Finding& f) { return line < f.Line; }),
                  *it);
}

namespace {

void AddTip(std::string& tip, const std::string& note) {
  if (!tip.empty()) tip += '\n';
  tip += note;
}

// The box that shows a field of the RE line; 0 for a field without a box.
int BoxOfReField(int reField) {
  switch (reField) {
    case re::ReceiptNumber: return box::ReceiptOfCount;
    case re::TreatmentMonth: return box::TreatmentMonth;
    case re::PatientName: return box::PatientName;
    case re::Sex: return box::Sex;
    case re::BirthDate: return box::BirthDate;
    case re::BenefitRatio: return box::BenefitRatio;
    case re::SpecialNotes: return box::SpecialNotes;
    case re::ChartNumber: return box::ChartNumber;
    default: return 0;
  }
}

// The box that shows the number of a PayerNumber finding, whose line stands
// on totals row `row`; 0 for a payer without a box.
int BoxOfPayerNumber(const Finding& f, std::int32_t row) {
  const bool recipient = f.Field == ko::RecipientNumber;
  switch (row) {
    case 1: return f.Field == ho::InsuredNumber ? box::InsuranceNumber : box::Insurer;
    case 2: return recipient ? box::FirstRecipient : box::FirstPublicPayer;
    case 3: return recipient ? box::SecondRecipient : box::SecondPublicPayer;
    default: return 0;
  }
}

}  // namespace

const std::vector<std::int32_t>& Form1Model::DiseasesJudgedFor(const Finding& f) const {
  if (!f.Donor) return shownJudgement_.CodedDiseases;
  // The donor part the finding's line stands in.
  const std::span<const ClaimRecord> lines = shownReceipt_.Lines();
  const auto at = std::lower_bound(lines.begin(), lines.end(), f.Line,
                                   [](const ClaimRecord& r, std::int64_t line) { return r.LineNumber() < line; });
  const DonorPart* part = at != lines.end() ? shownReceipt_.DonorPartOf(*at) : nullptr;
  const auto n = part ? static_cast<std::size_t>(part - shownReceipt_.Donors().data()) : 0;
  static const std::vector<std::int32_t> none;
  return part && n < shownJudgement_.DonorCodedDiseases.size() ? shownJudgement_.DonorCodedDiseases[n] : none;
}

void Form1Model::ApplyFindings(int diseaseRows) {
  // What each marked row's findings say, by grid and row, for the row notes.
  std::map<std::pair<WindowGrid, std::int32_t>, std::vector<std::string>> said;
  const Masters masters = startup_.View();
  auto explain = [&](WindowGrid grid, std::int32_t row, const Finding& f) {
    said[{grid, row}].push_back(FindingExplanation(f, masters.Diseases, DiseasesJudgedFor(f)));
  };
  for (const Finding& f : shownJudgement_.Findings) {
    // Where the layout puts the finding's line.
    const FindingPlace at = PlaceOf(shownLayout_, f);
    const auto row = static_cast<std::size_t>(at.Row);
    const FindingKindRow& kind = KindRow(f.Kind);
    if (at.Grid == LayoutGrid::Totals && f.ComparesTotals()) {
      // Rows on the grid only: a third or fourth public expense brings its
      // own row when its KO line is shown.
      if (at.Row >= StringGrid2.RowCount()) continue;
      explain(WindowGrid::Totals, at.Row, f);
      if (f.Kind == FindingKind::VisitDays) {
        FTotalsRowMarks.at(row) = WithDaysDiffering(FTotalsRowMarks.at(row));
        FTotalsDaysTips.at(row) = f.Note;
        continue;
      }
      FTotalsRowMarks.at(row) = WithPointsDiffering(FTotalsRowMarks.at(row));
      // The clerk sees the claimed points; the sum to correct them to goes beside.
      FTotalsRowTips.at(row) = ToSjis("明細の合計 " + std::to_string(f.Computed) + "点");
      if (!pointsSums_.empty()) pointsSums_ += '\n';
      pointsSums_ += PointsSumLine(StringGrid2.Cell(0, at.Row), f);
      continue;
    }
    if (f.Record == "RE") {
      // The RE line has no row: the boxes of the fields the kind names say it.
      for (const int reField : kind.ReFields)
        if (const int b = BoxOfReField(reField); b != 0) AddTip(FBoxTips[static_cast<std::size_t>(b)], f.Note);
      continue;
    }
    if (kind.Place == KindPlace::PayerBox) {
      // A repeated HO or KO has no row, so no box of its own.
      const int b = at.Grid == LayoutGrid::Totals ? BoxOfPayerNumber(f, at.Row) : 0;
      if (b != 0) AddTip(FBoxTips[static_cast<std::size_t>(b)], f.Note);
      continue;
    }
    if (at.Grid == LayoutGrid::Disease) {
      if (at.Row >= diseaseRows) continue;
      explain(WindowGrid::Disease, at.Row, f);
      RowMark& mark = FDiseaseRowMarks.at(row);
      mark = MarkWith(mark, f.Kind);
      // The graver mark wins the colour; the notes of the dates stay in the tip.
      if (!f.Note.empty()) AddTip(FDiseaseRowTips.at(row), f.Note);
      continue;
    }
    // Rows shown so far, and the row an error stopped in.
    if (at.Grid != LayoutGrid::Detail || at.Row > FDetailRowCount || row >= FDetailRowMarks.size()) continue;
    // Day counts are the day view's to mark; a repeated payer line has no row.
    if (kind.Place != KindPlace::Row) continue;
    FDetailRowMarks[row] = MarkWith(FDetailRowMarks[row], f.Kind);
    // A donor part's totals, on its heading row: what the lines add up to
    // stands beside what the TS claims.
    if (f.ComparesTotals()) StringGrid1.Cell(detail_column::Name, at.Row) += ToSjis("　") + f.Note;
    if (NamesDiseases(kind.Mark)) FFlaggedDrugs.push_back({ReadInt(f.Code).value_or(0), f.DiseaseCodes, at.Row});
    explain(WindowGrid::Detail, at.Row, f);
  }
  for (const auto& [at, texts] : said) {
    const auto row = static_cast<std::size_t>(at.second);
    switch (at.first) {
      case WindowGrid::Detail: detailNotes_.at(row) = RowNote(at.first, FDetailRowMarks.at(row), texts); break;
      case WindowGrid::Totals: totalsNotes_.at(row) = RowNote(at.first, FTotalsRowMarks.at(row), texts); break;
      case WindowGrid::Disease: diseaseNotes_.at(row) = RowNote(at.first, FDiseaseRowMarks.at(row), texts); break;
    }
  }
}

void Form1Model::ShowReceiptLine(const ClaimRecord& line, int& diseaseRow) {
  if (const DonorPart* part = shownReceipt_.DonorPartOf(line)) {
    ShowDonorLine(line, *part);
    return;
  }
  const std::string kind(line.Kind());
  const LinePlace& at = shownLayout_.PlaceOf(line);
  if (kind == "RE") {
    ShowHeaderRE(line);
  } else if (kind == "HO") {
    // The grid keeps the first HO: a repeated one is a payer-line finding.
    if (at.Grid == LayoutGrid::Totals) ShowHeaderHO(line);
  } else if (kind == "KO") {
    // A repeated KO takes no row of its own: a payer-line finding says so.
    if (at.Grid == LayoutGrid::Totals) ShowHeaderKO(line, at.Row);
  } else if (kind == "SY") {
    ShowDisease(line, at.Row);
    diseaseRow = at.Row + 1;
  } else if (IsDetailKind(kind) || kind == "CO") {
    ShowDetailRows(line);
  }
}

void Form1Model::ShowDetailRows(const ClaimRecord& line) {
  const LinePlace& at = shownLayout_.PlaceOf(line);
  if (line.Kind() == "CO") {
    ShowCommentLine(line, at.Row, line.LineNumber(), false);
    return;
  }
  ShowDetailLine(line, at.Row);
  if (at.ContinuationRow != 0) {
    const std::string comment = ContinuationCommentLine(line, CommentContinuationField(line));
    ShowCommentLine(ClaimRecord(comment, line.LineNumber()), at.ContinuationRow, line.LineNumber(), true);
  }
}

void Form1Model::ShowDonorLine(const ClaimRecord& line, const DonorPart& part) {
  const std::string_view kind = line.Kind();
  // The donor's diseases and the heading take a detail row each: they are not
  // the recipient's, so not on the disease grid.
  auto row = [&](std::string name) {
    const int r = shownLayout_.PlaceOf(line).Row;
    FDetailRowCount = r + 1;
    EnsureDetailRow(r);
    StringGrid1.Cell(detail_column::Kind, r) = kind;
    StringGrid1.Cell(detail_column::Name, r) = std::move(name);
  };
  if (&line == part.Head)
    row(DonorHeading(part));
  else if (kind == "SY")
    row(DiseaseName(line));
  else if (IsDetailKind(kind) || kind == "CO")
    ShowDetailRows(line);
}

void Form1Model::ShowHeaderRE(const ClaimRecord& f) {
  if (f.Closed(re::ReceiptNumber))
    Edit(box::ReceiptOfCount) = std::string(f.ClosedField(re::ReceiptNumber)) + "/" + std::to_string(FReceiptCount);
  if (f.Closed(re::TreatmentMonth)) {
    std::string yearMonth = WesternYearMonth(f.ClosedField(re::TreatmentMonth));
    Edit(box::TreatmentMonth) = FormatYearMonth(yearMonth);
    auto chars = [&](std::size_t from) {
      return from < yearMonth.size() ? std::string_view(yearMonth).substr(from, 2) : std::string_view();
    };
    FTreatmentYear = LeadingDigits(chars(2));
    FTreatmentMonth = LeadingDigits(chars(4));
    FPreviousYear = FTreatmentMonth == 1 ? FTreatmentYear - 1 : FTreatmentYear;
    FPreviousMonth = FTreatmentMonth == 1 ? 12 : FTreatmentMonth - 1;
  }
  if (f.Closed(re::PatientName)) Edit(box::PatientName) = " " + std::string(f.ClosedField(re::PatientName));
  if (f.ClosedField(re::Sex) == "1") Edit(box::Sex) = ToSjis(" 男");
  if (f.ClosedField(re::Sex) == "2") Edit(box::Sex) = ToSjis(" 女");
  if (f.Closed(re::BirthDate)) Edit(box::BirthDate) = FormatDate(WesternDate(f.ClosedField(re::BirthDate)));
  if (f.Closed(re::BenefitRatio)) Edit(box::BenefitRatio) = f.ClosedField(re::BenefitRatio);
  if (f.Closed(re::SpecialNotes)) Edit(box::SpecialNotes) = f.ClosedField(re::SpecialNotes);
  if (f.Closed(re::ChartNumber)) {
    Edit(box::ChartNumber) = " " + std::string(f.ClosedField(re::ChartNumber));
    FChartNumber = f.ClosedField(re::ChartNumber);
  }
}

void Form1Model::ShowHeaderHO(const ClaimRecord& f) {
  // HO: the insurer, the insured's symbol and number, then the totals.
  if (f.Closed(ho::PayerNumber)) Edit(box::Insurer) = f.ClosedField(ho::PayerNumber);
  if (f.Closed(ho::InsuredSymbol)) Edit(box::InsuranceSymbol) = f.ClosedField(ho::InsuredSymbol);
  if (f.Closed(ho::InsuredNumber)) Edit(box::InsuranceNumber) = f.ClosedField(ho::InsuredNumber);
  ShowTotals(f, 1, ho::Copayment);
}

void Form1Model::ShowHeaderKO(const ClaimRecord& f, int row) {
  const int koCount = row - 2;  // public expenses before this one
  if (koCount == 0) {
    if (f.Closed(ko::PayerNumber)) Edit(box::FirstPublicPayer) = f.ClosedField(ko::PayerNumber);
    if (f.Closed(ko::RecipientNumber)) Edit(box::FirstRecipient) = f.ClosedField(ko::RecipientNumber);
  } else if (koCount == 1) {
    if (f.Closed(ko::PayerNumber)) Edit(box::SecondPublicPayer) = f.ClosedField(ko::PayerNumber);
    if (f.Closed(ko::RecipientNumber)) Edit(box::SecondRecipient) = f.ClosedField(ko::RecipientNumber);
  }
  // A third and later public expense gets a totals row of its own ("３", "４", ...):
  // there is no pair of boxes for it, but its days, points and share are not lost.
  if (row >= StringGrid2.RowCount()) {
    StringGrid2.SetRowCount(row + 1);
    FTotalsRowMarks.resize(static_cast<std::size_t>(row) + 1, RowMark::None);
    FTotalsRowTips.resize(static_cast<std::size_t>(row) + 1);
    FTotalsDaysTips.resize(static_cast<std::size_t>(row) + 1);
    totalsNotes_.resize(static_cast<std::size_t>(row) + 1);
    static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    StringGrid2.Cell(0, row) = ToSjis(row - 1 < 10 ? digits[row - 1] : "＊");
  }
  ShowTotals(f, row, ko::PublicCopayment);
}

void Form1Model::ShowTotals(const ClaimRecord& f, int row, int copaymentField) {
  if (f.Closed(payer_line::ActualDays)) StringGrid2.Cell(totals_column::ActualDays, row) = f.ClosedField(payer_line::ActualDays);
  if (f.Closed(payer_line::TotalPoints)) StringGrid2.Cell(totals_column::Points, row) = f.ClosedField(payer_line::TotalPoints);
  if (f.Closed(copaymentField)) StringGrid2.Cell(totals_column::Copayment, row) = f.ClosedField(copaymentField);
}

}  // namespace quillet
