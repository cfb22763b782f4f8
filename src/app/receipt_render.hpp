#pragma once
// The receipt renderer: one receipt, the check's judgement of it and its
// layout turned into what the main window shows of it: the cells of the three
// grids, a mark and a note per row, the tips of rows and boxes, and the boxes
// of the receipt area. It reads nothing and tells nobody: the uncoded items
// and bad values it meets come back with the cells, for the window to list
// and tell.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/row_mark.hpp"
#include "app/string_grid.hpp"
#include "app/window_parts.hpp"
#include "check/receipt_check.hpp"
#include "masters/masters.hpp"
#include "receipt/receipt.hpp"
#include "receipt/receipt_layout.hpp"
#include "text/error.hpp"

namespace quillet {

// A drug line of the receipt on show that lacks an indicated disease or meets a
// contraindicated one.
struct FlaggedDrug {
  std::int32_t DrugCode = 0;
  std::array<std::int32_t, 13> DiseaseCodes{};
  std::int32_t Row = 0;  // the detail row it belongs to
};

// A code a master lacks, met while rendering: a line of no_code.txt.
struct UncodedItem {
  std::string Kind;  // "IY", "CO", ...
  std::string Code;
};

// The main window's cells: its boxes and grids with what stands beside each
// row. Texts are CP932.
struct ReceiptCells {
  static constexpr int kDetailRows = 80;
  static constexpr int kTotalsRows = 4;
  static constexpr int kDiseaseRows = 24;

  // By box number (box::); element 0 is unused. The renderer writes the boxes
  // of the receipt area only.
  std::array<std::string, box::Count + 1> Boxes{};
  StringGrid DetailGrid{48, kDetailRows, 1, 0};
  StringGrid TotalsGrid{4, kTotalsRows, 1, 1};
  StringGrid DiseaseGrid{6, kDiseaseRows, 1, 0};
  std::vector<RowMark> DetailMarks = std::vector<RowMark>(kDetailRows, RowMark::None);
  // By row of the totals grid: Uncoded where the claimed points differ from
  // the lines' sum, DaysDiffer where the days differ from the days the lines
  // mark, PointsAndDaysDiffer for both.
  std::vector<RowMark> TotalsMarks = std::vector<RowMark>(kTotalsRows, RowMark::None);
  std::vector<RowMark> DiseaseMarks = std::vector<RowMark>(kDiseaseRows, RowMark::None);
  // By row of the totals grid: what the lines add up to where the claimed points differ, else empty.
  std::vector<std::string> TotalsPointsTips = std::vector<std::string>(kTotalsRows);
  // By row of the totals grid: what the check says of the days, else empty.
  std::vector<std::string> TotalsDaysTips = std::vector<std::string>(kTotalsRows);
  // By row of the disease grid: what the check says of the disease's dates, else empty.
  std::vector<std::string> DiseaseTips = std::vector<std::string>(kDiseaseRows);
  // By box number: what the check says of the number or date the box shows,
  // else empty; the view paints such a box.
  std::array<std::string, box::Count + 1> BoxTips{};
  // By row of each grid: what its mark means (mark_notes.hpp), else empty.
  std::vector<std::string> DetailNotes = std::vector<std::string>(kDetailRows);
  std::vector<std::string> TotalsNotes = std::vector<std::string>(kTotalsRows);
  std::vector<std::string> DiseaseNotes = std::vector<std::string>(kDiseaseRows);
  // One line per totals row whose claimed points differ, or why a DPC
  // receipt's totals are not compared: the caption under the totals grid.
  std::string PointsSums;
  // The drugs a click on their row names the diseases of.
  std::vector<FlaggedDrug> FlaggedDrugs;
  // Rows of the detail grid the receipt filled, plus one.
  std::int32_t DetailRowCount = 1;

  // What later opens the patient's files: the chart number as written and
  // the treatment month (two digits of the Western year) and the month before.
  std::string ChartNumber;
  std::int32_t TreatmentYear = 0;
  std::int32_t TreatmentMonth = 0;
  std::int32_t PreviousYear = 0;
  std::int32_t PreviousMonth = 0;

  // Met on the way, in line order: for no_code.txt, and to be told.
  std::vector<UncodedItem> Uncoded;
  std::vector<FileError> BadValues;
};

// What a receipt is rendered from.
struct ReceiptToRender {
  const Receipt& Shown;
  const ReceiptLayout& Layout;
  const ReceiptJudgement& Judgement;
  Masters Using;
  std::int32_t ReceiptCount = 0;  // of the file, for "n/count"
  std::string_view FileName;      // CP932, as its bad values name it
};

// Empties the receipt area of `cells`: the rows (a long receipt's added rows
// go again), their marks, notes and tips, and the receipt area's boxes. The
// grids' headers, widths and current cells stay.
void ClearReceiptCells(ReceiptCells& cells);

// Renders `in` into `cells` cleared by ClearReceiptCells. Rows placed before
// an exception ends the rendering keep their marks.
void RenderReceipt(const ReceiptToRender& in, ReceiptCells& cells);

// What the name column of an SI, IY or TO line's row reads: the drug
// master's name, or the code as written.
std::string DetailName(const ClaimRecord& line, const DrugMaster* drugs);

}  // namespace quillet
