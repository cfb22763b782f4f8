// The day view: the receipt on show as a calendar of the month, drawn over the
// detail grid from its lines and their layout; rows whose day counts do not add
// up to their count marked like an uncoded line. Whether they add up is the
// check's answer (counts read as numbers: "07" is seven, an empty count with no
// days adds up), so the view and the problem list agree.
#include <cstdint>
#include <string>

#include "app/day_view.hpp"
#include "app/mark_notes.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

constexpr int kDays = kDayViewDays;
constexpr int kNameColumn = 0, kCountColumn = 1, kFirstDayColumn = 2;
static_assert(kFirstDayColumn + kDays == kDayViewColumns);

}  // namespace

std::vector<FileError> DrawDayView(const ReceiptToRender& in, ReceiptCells& cells) {
  StringGrid& grid = cells.DetailGrid;
  static const std::string nameHeader = ToSjis("診療/薬剤/器材/コメント");
  static const std::string countHeader = ToSjis("数");
  grid.Cell(kNameColumn, 0) = nameHeader;
  grid.Cell(kCountColumn, 0) = countHeader;
  for (int d = 1; d <= kDays; ++d) grid.Cell(kFirstDayColumn + d - 1, 0) = std::to_string(d);
  grid.SetColWidth(kNameColumn, 100);
  for (int c = kCountColumn; c < kFirstDayColumn + kDays; ++c) grid.SetColWidth(c, 20);

  // Every detail row, also those a long receipt added beyond the grid's 79.
  const int rows = grid.RowCount();
  // The columns right of the 31st day held the detail layout's later fields
  // (day counts among them): emptied, so that nothing reads as a 32nd day.
  for (int r = 0; r < rows; ++r)
    for (int c = kDayViewColumns; c < grid.ColCount(); ++c) grid.Cell(c, r).clear();
  cells.DetailMarks.assign(static_cast<std::size_t>(rows), RowMark::None);
  cells.DetailNotes.assign(static_cast<std::size_t>(rows), std::string());

  // Drawn from the receipt on show and its layout, for the rows the detail
  // layout showed (an error may have ended the showing early).
  std::vector<FileError> bad;
  for (const DetailRow& row : in.Layout.DetailRows()) {
    const int r = row.Row;
    if (r >= cells.DetailRowCount || r >= rows) break;
    const ClaimRecord& line = *row.Record;
    auto cell = [&](int col) -> std::string& { return grid.Cell(col, r); };
    const bool comment =
        row.Role == DetailRowRole::Continuation || (row.Role == DetailRowRole::Line && line.Kind() == "CO");
    if (comment) {
      const ComposedComment* composed =
          in.Judgement.CommentOf(line.LineNumber(), row.Role == DetailRowRole::Continuation);
      cell(kNameColumn) = composed ? composed->Text : std::string();
      for (int c = kCountColumn; c < kFirstDayColumn + kDays; ++c) cell(c).clear();
    } else if (row.Role == DetailRowRole::Line) {
      const BilledLine billing(line);
      cell(kNameColumn) = DetailName(line, in.Using.Drugs);
      cell(kCountColumn) = billing.Count();
      const DayTexts days = billing.Days();
      const int firstDayField = FirstDayField(line);
      for (int d = 1; d <= kDays; ++d) {
        const std::string_view day = days[static_cast<std::size_t>(d - 1)];
        cell(kFirstDayColumn + d - 1) = day;
        // A day that is no number is shown as written and told with its line.
        if (day.empty()) continue;
        if (Result<std::int32_t> number = ReadInt(day, {in.FileName, line.LineNumber(), firstDayField + d - 1}); !number)
          bad.push_back(number.Error());
      }
      if (const Finding* f = in.Judgement.DayCountFindingOf(line.LineNumber())) {
        const RowMark mark = KindRow(f->Kind).Mark;
        cells.DetailMarks[static_cast<std::size_t>(r)] = mark;
        cells.DetailNotes[static_cast<std::size_t>(r)] = RowNote(WindowGrid::Detail, mark, {FindingExplanation(*f, nullptr, {})});
      }
    } else {
      continue;  // a donor part's heading and diseases keep their rows as shown
    }
    // A row without a name ends the calendar after it.
    if (cell(kNameColumn).empty()) break;
  }
  return bad;
}

}  // namespace quillet
