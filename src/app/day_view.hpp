#pragma once
// The day view: the receipt on show as a calendar of the month (item, count,
// days 1-31), drawn over the detail grid from its lines and their layout.
#include <string_view>
#include <vector>

#include "app/receipt_render.hpp"

namespace quillet {

// The day view's columns: the name, the count, then day 1 .. 31.
inline constexpr int kDayViewDays = 31;
inline constexpr int kDayViewColumns = 2 + kDayViewDays;

// Draws the calendar into the detail grid of `cells`, over the rows the
// detail layout showed (cells.DetailRowCount), with its headers and widths;
// rows whose day counts do not add up to their count are marked as the check
// judged them. `in.Using.Drugs` names the items. Returns the days that are no
// number, located in `in.FileName`.
std::vector<FileError> DrawDayView(const ReceiptToRender& in, ReceiptCells& cells);

}  // namespace quillet
