// Putting one receipt on the main window: the reset, the read from the index
// position to the next RE line, and the header records RE, HO and KO.
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "app/problem_list.hpp"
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
  if (static_cast<std::size_t>(row) >= FDetailRowMarks.size()) FDetailRowMarks.resize(static_cast<std::size_t>(row) + 1, 0);
}

void Form1Model::EnsureDiseaseRow(int row) {
  if (row >= StringGrid3.RowCount()) StringGrid3.SetRowCount(row + 1);
  if (static_cast<std::size_t>(row) >= FDiseaseRowMarks.size()) FDiseaseRowMarks.resize(static_cast<std::size_t>(row) + 1, 0);
}

void Form1Model::ShowReceipt(int n) {
  StringGrid1.Row = 1;
  FDetailRowCount = 1;
  FDiseaseCodes.clear();
  FDayViewShown = false;
  // Rows added for a long receipt go again; the rest is emptied.
  StringGrid1.SetRowCount(kDetailRows);
  for (int r = 1; r < kDetailRows; ++r) StringGrid1.ClearRow(r);
  FDetailRowMarks.assign(kDetailRows, MarkNone);
  FFlaggedDrugs.clear();
  StringGrid2.SetRowCount(4);
  FTotalsRowMarks.assign(4, MarkNone);
  FTotalsRowTips.assign(4, std::string());
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 4; ++c) StringGrid2.Cell(c, r).clear();
  StringGrid3.SetRowCount(kDiseaseRows);
  for (int r = 1; r < kDiseaseRows; ++r) StringGrid3.ClearRow(r);
  FDiseaseRowMarks.assign(kDiseaseRows, 0);
  // Every box of the receipt area, so nothing of the previous patient stays.
  for (int e : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19}) Edit(e).clear();
  // Nor in the fields that later open the patient's files.
  FChartNumber.clear();
  FTreatmentYear = FTreatmentMonth = FPreviousYear = FPreviousMonth = 0;

  FCurrentReceipt = n;
  // Read the receipt whole, check it, then render it: the marks are the
  // check's findings, so the window and the problem list never disagree.
  FClaimFile.Read(n, shownReceipt_);
  shownFindings_ = CheckReceipt(shownReceipt_, MastersOf(*this));
  int koCount = 0;
  int diseaseRow = 1;
  showingBadValues_.clear();
  {
    // Rows placed before an error ends the showing keep their marks.
    struct MarkRows {
      Form1Model& m;
      const int& diseaseRows;
      ~MarkRows() { m.ApplyFindings(diseaseRows); }
    } marks{*this, diseaseRow};
    for (const ClaimRecord& line : shownReceipt_.Lines()) {
      showingLine_ = line.LineNumber();
      ShowReceiptLine(line, koCount, diseaseRow);
    }
  }
  // Told once the whole receipt is on the window.
  ShowBadValues(SjisFileName(FReceiptFileName), showingBadValues_);
}

void Form1Model::ApplyFindings(int diseaseRows) {
  for (const Finding& f : shownFindings_) {
    const auto row = static_cast<std::size_t>(f.Row);
    if (f.OnTotalsRow()) {
      // Rows on the grid only: a third or fourth public expense brings its
      // own row when its KO line is shown.
      if (f.Row >= StringGrid2.RowCount()) continue;
      FTotalsRowMarks.at(row) = MarkUncoded;
      // The clerk sees the claimed points; the sum to correct them to goes beside.
      FTotalsRowTips.at(row) = ToSjis("明細の合計 " + std::to_string(f.Computed) + "点");
      continue;
    }
    if (f.OnDiseaseRow()) {
      if (f.Row < diseaseRows) FDiseaseRowMarks.at(row) = 1;
      continue;
    }
    // Rows shown so far, and the row an error stopped in.
    if (f.Row > FDetailRowCount || row >= FDetailRowMarks.size()) continue;
    switch (f.Kind) {
      case FindingKind::UnknownCode:
        FDetailRowMarks[row] = MarkUncoded;
        break;
      case FindingKind::NotIndicated:
      case FindingKind::Contraindicated:
        FDetailRowMarks[row] = f.Kind == FindingKind::NotIndicated ? MarkNotIndicated : MarkContraindicated;
        FFlaggedDrugs.push_back({IsInteger(f.Code) ? StrToInt(f.Code) : 0, f.DiseaseCodes, f.Row});
        break;
      default:
        break;  // day counts are the day view's to mark
    }
  }
}

void Form1Model::ShowReceiptLine(const ClaimRecord& line, int& koCount, int& diseaseRow) {
  const std::string kind(line.Kind());
  if (kind == "RE") {
    ShowHeaderRE(line.Fields(false));
  } else if (kind == "HO") {
    ShowHeaderHO(line.Fields(false));
  } else if (kind == "KO") {
    ShowHeaderKO(line.Fields(false), koCount);
  } else if (kind == "SY") {
    ShowDisease(line.Fields(true), diseaseRow);
  } else if (kind == "SI" || kind == "IY" || kind == "TO") {
    std::vector<std::string> commentFields;
    if (ShowDetailLine(kind, line.Fields(true), commentFields))
      ShowCommentLine(ClaimFields(std::move(commentFields)));
  } else if (kind == "CO") {
    ShowCommentLine(line.Fields(true));
  }
}

void Form1Model::ShowHeaderRE(const ClaimFields& f) {
  if (f.Has(2)) Edit(16) = f[2] + "/" + std::to_string(FReceiptCount);
  if (f.Has(4)) {
    std::string yearMonth = WesternYearMonth(f[4]);
    Edit(17) = FormatYearMonth(yearMonth);
    auto chars = [&](std::size_t from) {
      return from < yearMonth.size() ? std::string_view(yearMonth).substr(from, 2) : std::string_view();
    };
    FTreatmentYear = LeadingDigitsToInt(chars(2));
    FTreatmentMonth = LeadingDigitsToInt(chars(4));
    FPreviousYear = FTreatmentMonth == 1 ? FTreatmentYear - 1 : FTreatmentYear;
    FPreviousMonth = FTreatmentMonth == 1 ? 12 : FTreatmentMonth - 1;
  }
  if (f.Has(5)) Edit(5) = " " + f[5];
  if (f[6] == "1") Edit(6) = ToSjis(" 男");
  if (f[6] == "2") Edit(6) = ToSjis(" 女");
  if (f.Has(7)) Edit(7) = FormatDate(WesternDate(f[7]));
  if (f.Has(8)) Edit(18) = f[8];
  if (f.Has(12)) Edit(14) = f[12];
  if (f.Has(14)) {
    Edit(4) = " " + f[14];
    FChartNumber = f[14];
  }
}

void Form1Model::ShowHeaderHO(const ClaimFields& f) {
  if (f.Has(2)) Edit(8) = f[2];
  if (f.Has(3)) Edit(9) = f[3];
  if (f.Has(4)) Edit(19) = f[4];
  if (f.Has(5)) StringGrid2.Cell(1, 1) = f[5];
  if (f.Has(6)) StringGrid2.Cell(2, 1) = f[6];
  if (f.Has(12)) StringGrid2.Cell(3, 1) = f[12];
}

void Form1Model::ShowHeaderKO(const ClaimFields& f, int& koCount) {
  if (koCount == 0) {
    if (f.Has(2)) Edit(10) = f[2];
    if (f.Has(3)) Edit(11) = f[3];
  } else if (koCount == 1) {
    if (f.Has(2)) Edit(12) = f[2];
    if (f.Has(3)) Edit(13) = f[3];
  }
  // A third and later public expense gets a totals row of its own ("３", "４", ...):
  // there is no pair of boxes for it, but its days, points and share are not lost.
  int row = koCount + 2;
  if (row >= StringGrid2.RowCount()) {
    StringGrid2.SetRowCount(row + 1);
    FTotalsRowMarks.resize(static_cast<std::size_t>(row) + 1, MarkNone);
    FTotalsRowTips.resize(static_cast<std::size_t>(row) + 1);
    static const char* digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    StringGrid2.Cell(0, row) = ToSjis(row - 1 < 10 ? digits[row - 1] : "＊");
  }
  if (f.Has(5)) StringGrid2.Cell(1, row) = f[5];
  if (f.Has(6)) StringGrid2.Cell(2, row) = f[6];
  if (f.Has(7)) StringGrid2.Cell(3, row) = f[7];
  ++koCount;
}

}  // namespace quillet
