// The receipt renderer: the receipt's lines on the rows its layout gives them,
// the header records RE, HO and KO in the boxes and the totals grid, and the
// check's findings as the rows' marks, notes and tips.
#include "app/receipt_renderer.hpp"

#include <algorithm>
#include <map>

#include "app/mark_notes.hpp"
#include "check/finding_place.hpp"
#include "check/payer_lines.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {

void ClearReceiptCells(ReceiptCells& c) {
  using C = ReceiptCells;
  c.DetailRowCount = 1;
  // Rows added for a long receipt go again; the rest is emptied.
  c.DetailGrid.SetRowCount(C::kDetailRows);
  for (int r = 1; r < C::kDetailRows; ++r) c.DetailGrid.ClearRow(r);
  c.DetailMarks.assign(C::kDetailRows, RowMark::None);
  c.FlaggedDrugs.clear();
  c.TotalsGrid.SetRowCount(C::kTotalsRows);
  c.TotalsMarks.assign(C::kTotalsRows, RowMark::None);
  c.TotalsPointsTips.assign(C::kTotalsRows, std::string());
  c.TotalsDaysTips.assign(C::kTotalsRows, std::string());
  for (std::string& tip : c.BoxTips) tip.clear();
  for (int r = 1; r < C::kTotalsRows; ++r)
    for (int col = 1; col < c.TotalsGrid.ColCount(); ++col) c.TotalsGrid.Cell(col, r).clear();
  c.DiseaseGrid.SetRowCount(C::kDiseaseRows);
  for (int r = 1; r < C::kDiseaseRows; ++r) c.DiseaseGrid.ClearRow(r);
  c.DiseaseMarks.assign(C::kDiseaseRows, RowMark::None);
  c.DiseaseTips.assign(C::kDiseaseRows, std::string());
  c.DetailNotes.assign(C::kDetailRows, std::string());
  c.TotalsNotes.assign(C::kTotalsRows, std::string());
  c.DiseaseNotes.assign(C::kDiseaseRows, std::string());
  c.PointsSums.clear();
  // Every box of the receipt area, so nothing of the previous patient stays.
  for (int e : {box::ChartNumber, box::PatientName, box::Sex, box::BirthDate, box::Insurer, box::InsuranceSymbol,
                box::FirstPublicPayer, box::FirstRecipient, box::SecondPublicPayer, box::SecondRecipient,
                box::SpecialNotes, box::ReceiptOfCount, box::TreatmentMonth, box::BenefitRatio, box::InsuranceNumber})
    c.Boxes.at(static_cast<std::size_t>(e)).clear();
  // Nor in the fields that later open the patient's files.
  c.ChartNumber.clear();
  c.TreatmentYear = c.TreatmentMonth = c.PreviousYear = c.PreviousMonth = 0;
  c.Uncoded.clear();
  c.BadValues.clear();
}

void RenderReceipt(const ReceiptToRender& in, ReceiptCells& cells) { ReceiptRenderer(in, cells).Render(); }

void ReceiptRenderer::Render() {
  int diseaseRow = 1;
  {
    // Rows placed before an error ends the showing keep their marks.
    struct MarkRows {
      ReceiptRenderer& m;
      const int& diseaseRows;
      ~MarkRows() { m.ApplyFindings(diseaseRows); }
    } marks{*this, diseaseRow};
    for (const ClaimRecord& line : in_.Shown.Lines()) {
      showingLine_ = line.LineNumber();
      ShowReceiptLine(line, diseaseRow);
    }
  }
  // The check leaves a DPC receipt's totals alone: the clerk reads why where
  // a sum would stand.
  if (in_.Shown.Dpc()) out_.PointsSums = ToSjis("DPC（包括評価）のレセプトです。請求点と実日数は明細の合計と比べていません");
  ShowPayerRecords();
}

// The records the payer wrote about the receipt (a returned file's): shown
// as they stand, line by line, for no layout of theirs is read here; a long
// one is cut, and the count of those not shown is said.
void ReceiptRenderer::ShowPayerRecords() {
  const auto& records = in_.Shown.PayerRecords();
  if (records.empty()) return;
  constexpr std::size_t kShown = 20, kBytes = 200;
  std::string& text = out_.PointsSums;
  if (!text.empty()) text += '\n';
  text += ToSjis("審査支払機関の記録（返戻ファイル。内容は読まずにそのまま示します）:");
  for (std::size_t i = 0; i < records.size() && i < kShown; ++i) {
    const ClaimRecord& r = *records[i];
    const std::string_view line = CutChars(r.Text(), kBytes);
    text += '\n' + std::to_string(r.LineNumber()) + ToSjis("行目: ") + RemoveLineEnds(line);
    if (line.size() < r.Text().size()) text += ToSjis("…");
  }
  if (records.size() > kShown) text += '\n' + ToSjis("ほか ") + std::to_string(records.size() - kShown) + ToSjis(" 行");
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
    case totals_row::Insurance: return f.Field == ho::InsuredNumber ? box::InsuranceNumber : box::Insurer;
    case totals_row::FirstPublicExpense: return recipient ? box::FirstRecipient : box::FirstPublicPayer;
    case totals_row::SecondPublicExpense: return recipient ? box::SecondRecipient : box::SecondPublicPayer;
    default: return 0;
  }
}

}  // namespace

void ReceiptRenderer::EnsureDetailRow(int row) {
  if (row >= out_.DetailGrid.RowCount()) out_.DetailGrid.SetRowCount(row + 1);
  const auto rows = static_cast<std::size_t>(row) + 1;
  if (rows > out_.DetailMarks.size()) out_.DetailMarks.resize(rows, RowMark::None);
  if (rows > out_.DetailNotes.size()) out_.DetailNotes.resize(rows);
}

void ReceiptRenderer::EnsureDiseaseRow(int row) {
  if (row >= out_.DiseaseGrid.RowCount()) out_.DiseaseGrid.SetRowCount(row + 1);
  if (static_cast<std::size_t>(row) >= out_.DiseaseMarks.size()) {
    out_.DiseaseMarks.resize(static_cast<std::size_t>(row) + 1, RowMark::None);
    out_.DiseaseTips.resize(static_cast<std::size_t>(row) + 1);
    out_.DiseaseNotes.resize(static_cast<std::size_t>(row) + 1);
  }
}

void ReceiptRenderer::ApplyFindings(int diseaseRows) {
  // What each marked row's findings say, by grid and row, for the row notes.
  std::map<std::pair<WindowGrid, std::int32_t>, std::vector<std::string>> said;
  const Masters masters = in_.Using;
  auto explain = [&](WindowGrid grid, std::int32_t row, const Finding& f) {
    said[{grid, row}].push_back(FindingExplanation(f, masters.Diseases, in_.Judgement.DiseasesFor(in_.Shown, f)));
  };
  for (const Finding& f : in_.Judgement.Findings) {
    // Where the layout puts the finding's line.
    const FindingPlace at = PlaceOf(in_.Layout, f);
    const auto row = static_cast<std::size_t>(at.Row);
    const FindingKindRow& kind = KindRow(f.Kind);
    if (at.Grid == LayoutGrid::Totals && f.ComparesTotals()) {
      // Rows on the grid only: a third or fourth public expense brings its
      // own row when its KO line is shown.
      if (at.Row >= out_.TotalsGrid.RowCount()) continue;
      explain(WindowGrid::Totals, at.Row, f);
      if (f.Kind == FindingKind::VisitDays) {
        out_.TotalsMarks.at(row) = WithDaysDiffering(out_.TotalsMarks.at(row));
        out_.TotalsDaysTips.at(row) = f.Note;
        continue;
      }
      out_.TotalsMarks.at(row) = WithPointsDiffering(out_.TotalsMarks.at(row));
      // The clerk sees the claimed points; the sum to correct them to goes beside.
      out_.TotalsPointsTips.at(row) = ToSjis("明細の合計 " + std::to_string(f.Computed) + "点");
      if (!out_.PointsSums.empty()) out_.PointsSums += '\n';
      out_.PointsSums += PointsSumLine(out_.TotalsGrid.Cell(0, at.Row), f);
      continue;
    }
    if (f.Record == "RE") {
      // The RE line has no row: the boxes of the fields the kind names say it.
      for (const int reField : kind.ReFields)
        if (const int b = BoxOfReField(reField); b != 0) AddTip(out_.BoxTips[static_cast<std::size_t>(b)], f.Note);
      continue;
    }
    if (kind.Place == KindPlace::PayerBox) {
      // A repeated HO or KO has no row, so no box of its own.
      const int b = at.Grid == LayoutGrid::Totals ? BoxOfPayerNumber(f, at.Row) : 0;
      if (b != 0) AddTip(out_.BoxTips[static_cast<std::size_t>(b)], f.Note);
      continue;
    }
    if (at.Grid == LayoutGrid::Disease) {
      if (at.Row >= diseaseRows) continue;
      explain(WindowGrid::Disease, at.Row, f);
      RowMark& mark = out_.DiseaseMarks.at(row);
      mark = MarkWith(mark, f.Kind);
      // The graver mark wins the colour; the notes of the dates stay in the tip.
      if (!f.Note.empty()) AddTip(out_.DiseaseTips.at(row), f.Note);
      continue;
    }
    // Rows shown so far, and the row an error stopped in.
    if (at.Grid != LayoutGrid::Detail || at.Row > out_.DetailRowCount || row >= out_.DetailMarks.size()) continue;
    // Day counts are the day view's to mark; a repeated payer line has no row.
    if (kind.Place != KindPlace::Row) continue;
    out_.DetailMarks[row] = MarkWith(out_.DetailMarks[row], f.Kind);
    // A donor part's totals, on its heading row: what the lines add up to
    // stands beside what the TS claims.
    if (f.ComparesTotals()) out_.DetailGrid.Cell(detail_column::Name, at.Row) += ToSjis("　") + f.Note;
    if (NamesDiseases(kind.Mark)) out_.FlaggedDrugs.push_back({ReadInt(f.Code).value_or(0), f.DiseaseCodes, at.Row});
    explain(WindowGrid::Detail, at.Row, f);
  }
  for (const auto& [at, texts] : said) {
    const auto row = static_cast<std::size_t>(at.second);
    switch (at.first) {
      case WindowGrid::Detail: out_.DetailNotes.at(row) = RowNote(at.first, out_.DetailMarks.at(row), texts); break;
      case WindowGrid::Totals: out_.TotalsNotes.at(row) = RowNote(at.first, out_.TotalsMarks.at(row), texts); break;
      case WindowGrid::Disease: out_.DiseaseNotes.at(row) = RowNote(at.first, out_.DiseaseMarks.at(row), texts); break;
    }
  }
}

void ReceiptRenderer::ShowReceiptLine(const ClaimRecord& line, int& diseaseRow) {
  if (const DonorPart* part = in_.Shown.DonorPartOf(line)) {
    ShowDonorLine(line, *part);
    return;
  }
  const std::string kind(line.Kind());
  const LinePlace& at = in_.Layout.PlaceOf(line);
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

void ReceiptRenderer::ShowDetailRows(const ClaimRecord& line) {
  const LinePlace& at = in_.Layout.PlaceOf(line);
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

void ReceiptRenderer::ShowDonorLine(const ClaimRecord& line, const DonorPart& part) {
  const std::string_view kind = line.Kind();
  // The donor's diseases and the heading take a detail row each: they are not
  // the recipient's, so not on the disease grid.
  auto row = [&](std::string name) {
    const int r = in_.Layout.PlaceOf(line).Row;
    out_.DetailRowCount = r + 1;
    EnsureDetailRow(r);
    out_.DetailGrid.Cell(detail_column::Kind, r) = kind;
    out_.DetailGrid.Cell(detail_column::Name, r) = std::move(name);
  };
  if (&line == part.Head)
    row(DonorHeading(part));
  else if (kind == "SY")
    row(DiseaseName(line));
  else if (IsDetailKind(kind) || kind == "CO")
    ShowDetailRows(line);
}

void ReceiptRenderer::ShowHeaderRE(const ClaimRecord& f) {
  if (f.Closed(re::ReceiptNumber))
    Box(box::ReceiptOfCount) = std::string(f.ClosedField(re::ReceiptNumber)) + "/" + std::to_string(in_.ReceiptCount);
  if (f.Closed(re::TreatmentMonth)) {
    std::string yearMonth = WesternYearMonth(f.ClosedField(re::TreatmentMonth));
    Box(box::TreatmentMonth) = FormatYearMonth(yearMonth);
    auto chars = [&](std::size_t from) {
      return from < yearMonth.size() ? std::string_view(yearMonth).substr(from, 2) : std::string_view();
    };
    out_.TreatmentYear = LeadingDigits(chars(2));
    out_.TreatmentMonth = LeadingDigits(chars(4));
    out_.PreviousYear = out_.TreatmentMonth == 1 ? out_.TreatmentYear - 1 : out_.TreatmentYear;
    out_.PreviousMonth = out_.TreatmentMonth == 1 ? 12 : out_.TreatmentMonth - 1;
  }
  if (f.Closed(re::PatientName)) Box(box::PatientName) = " " + std::string(f.ClosedField(re::PatientName));
  if (f.ClosedField(re::Sex) == "1") Box(box::Sex) = ToSjis(" 男");
  if (f.ClosedField(re::Sex) == "2") Box(box::Sex) = ToSjis(" 女");
  if (f.Closed(re::BirthDate)) Box(box::BirthDate) = FormatDate(WesternDate(f.ClosedField(re::BirthDate)));
  if (f.Closed(re::BenefitRatio)) Box(box::BenefitRatio) = f.ClosedField(re::BenefitRatio);
  if (f.Closed(re::SpecialNotes)) Box(box::SpecialNotes) = f.ClosedField(re::SpecialNotes);
  if (f.Closed(re::ChartNumber)) {
    Box(box::ChartNumber) = " " + std::string(f.ClosedField(re::ChartNumber));
    out_.ChartNumber = f.ClosedField(re::ChartNumber);
  }
}

void ReceiptRenderer::ShowHeaderHO(const ClaimRecord& f) {
  // HO: the insurer, the insured's symbol and number, then the totals.
  if (f.Closed(ho::PayerNumber)) Box(box::Insurer) = f.ClosedField(ho::PayerNumber);
  if (f.Closed(ho::InsuredSymbol)) Box(box::InsuranceSymbol) = f.ClosedField(ho::InsuredSymbol);
  if (f.Closed(ho::InsuredNumber)) Box(box::InsuranceNumber) = f.ClosedField(ho::InsuredNumber);
  ShowTotals(f, totals_row::Insurance, ho::Copayment);
}

void ReceiptRenderer::ShowHeaderKO(const ClaimRecord& f, int row) {
  if (row == totals_row::FirstPublicExpense) {
    if (f.Closed(ko::PayerNumber)) Box(box::FirstPublicPayer) = f.ClosedField(ko::PayerNumber);
    if (f.Closed(ko::RecipientNumber)) Box(box::FirstRecipient) = f.ClosedField(ko::RecipientNumber);
  } else if (row == totals_row::SecondPublicExpense) {
    if (f.Closed(ko::PayerNumber)) Box(box::SecondPublicPayer) = f.ClosedField(ko::PayerNumber);
    if (f.Closed(ko::RecipientNumber)) Box(box::SecondRecipient) = f.ClosedField(ko::RecipientNumber);
  }
  // A third and later public expense gets a totals row of its own ("３", "４", ...):
  // there is no pair of boxes for it, but its days, points and share are not lost.
  if (row >= out_.TotalsGrid.RowCount()) {
    out_.TotalsGrid.SetRowCount(row + 1);
    out_.TotalsMarks.resize(static_cast<std::size_t>(row) + 1, RowMark::None);
    out_.TotalsPointsTips.resize(static_cast<std::size_t>(row) + 1);
    out_.TotalsDaysTips.resize(static_cast<std::size_t>(row) + 1);
    out_.TotalsNotes.resize(static_cast<std::size_t>(row) + 1);
    static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    out_.TotalsGrid.Cell(0, row) = ToSjis(row - 1 < 10 ? digits[row - 1] : "＊");  // the row's header: the public expense's number
  }
  ShowTotals(f, row, ko::PublicCopayment);
}

void ReceiptRenderer::ShowTotals(const ClaimRecord& f, int row, int copaymentField) {
  if (f.Closed(payer_line::ActualDays)) out_.TotalsGrid.Cell(totals_column::ActualDays, row) = f.ClosedField(payer_line::ActualDays);
  if (f.Closed(payer_line::TotalPoints)) out_.TotalsGrid.Cell(totals_column::Points, row) = f.ClosedField(payer_line::TotalPoints);
  if (f.Closed(copaymentField)) out_.TotalsGrid.Cell(totals_column::Copayment, row) = f.ClosedField(copaymentField);
}

}  // namespace quillet
