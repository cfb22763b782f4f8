// The day view: the detail grid turned into a calendar of the month, rows whose
// day counts do not add up to their count marked like an uncoded line.
#include <cstdint>
#include <string>

#include "app/form1.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

constexpr int kNameColumn = 3;   // detail layout: item name, or the comment text
constexpr int kCountColumn = 6;  // detail layout: the line's count
constexpr int kDays = 31;

}  // namespace

void Form1Model::Button14Click() {
  Guarded([&] {
    if (Form2.Visible) Form2.Close();
    if (!FDayViewShown) {
      ShowDayView();
      return;
    }
    RestoreDetailLayout();
    // The receipt on show is read afresh; without one (no claim file, or a file
    // that failed to open) the rows are emptied under the detail headers.
    AfterNoReceiptShown();
  });
}

void Form1Model::ShowDayView() {
  static const std::string nameHeader = ToSjis("診療/薬剤/器材/コメント");
  static const std::string countHeader = ToSjis("数");
  StringGrid1.Cell(0, 0) = nameHeader;
  StringGrid1.Cell(1, 0) = countHeader;
  for (int c = 2; c <= kDays + 1; ++c) StringGrid1.Cell(c, 0) = std::to_string(c - 1);
  StringGrid1.SetColWidth(0, 100);
  for (int c = 1; c <= kDays + 1; ++c) StringGrid1.SetColWidth(c, 20);

  // Every detail row, also those a long receipt added beyond the grid's 79.
  const int rows = StringGrid1.RowCount();
  FDetailRowMarks.assign(static_cast<std::size_t>(rows), MarkNone);
  FDayViewShown = true;

  for (int r = 1; r < rows; ++r) {
    auto cell = [&](int col) -> std::string& { return StringGrid1.Cell(col, r); };
    // 64-bit: 31 day counts of any 32-bit value cannot overflow it.
    std::int64_t daySum = 0;
    auto convert = [&](int firstDayColumn) {
      cell(0) = cell(kNameColumn);
      cell(1) = cell(kCountColumn);
      // Each source lies 11 or 15 columns right of its target, so a copy from
      // the left never reads a cell it has already written.
      for (int d = 1; d <= kDays; ++d) cell(d + 1) = cell(d + firstDayColumn - 1);
      for (int c = 2; c <= kDays + 1; ++c)
        if (!cell(c).empty()) daySum += StrToInt(cell(c));
      // Compared as texts: a count written "07" never matches a sum of 7.
      if (std::to_string(daySum) != cell(1)) FDetailRowMarks[static_cast<std::size_t>(r)] = MarkUncoded;
    };
    // The tests read column 0 as the earlier tests of the row left it.
    if (cell(0) == "SI" || cell(0) == "IY") convert(13);
    if (cell(0) == "TO") convert(17);
    if (cell(0) == "CO") {
      cell(0) = cell(kNameColumn);
      for (int c = 1; c <= kDays + 1; ++c) cell(c).clear();
    }
    if (cell(0).empty()) break;
  }
}

}  // namespace quillet
