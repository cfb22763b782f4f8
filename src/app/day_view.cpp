// The day view: the detail grid turned into a calendar of the month, rows whose
// day counts do not add up to their count marked like an uncoded line. Whether
// they add up is the check's answer (counts read as numbers: "07" is seven, an
// empty count with no days adds up), so the view and the problem list agree.
#include <cstdint>
#include <string>

#include "app/form1.hpp"
#include "app/mark_notes.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

constexpr int kDays = 31;
// The day view's columns: the name, the count, then day 1 .. 31.
constexpr int kNameColumn = 0, kCountColumn = 1, kFirstDayColumn = 2;

}  // namespace

void Form1Model::ToggleDayView() {
  if (Form2.Visible()) Form2.Close();
  if (!FDayViewShown) {
    ShowDayView();
    return;
  }
  RestoreDetailLayout();
  // The receipt on show is read afresh; without one (no claim file, or a file
  // that failed to open) the rows are emptied under the detail headers.
  AfterNoReceiptShown();
}

void Form1Model::ShowDayView() {
  static const std::string nameHeader = ToSjis("診療/薬剤/器材/コメント");
  static const std::string countHeader = ToSjis("数");
  StringGrid1.Cell(kNameColumn, 0) = nameHeader;
  StringGrid1.Cell(kCountColumn, 0) = countHeader;
  for (int d = 1; d <= kDays; ++d) StringGrid1.Cell(kFirstDayColumn + d - 1, 0) = std::to_string(d);
  StringGrid1.SetColWidth(kNameColumn, 100);
  for (int c = kCountColumn; c < kFirstDayColumn + kDays; ++c) StringGrid1.SetColWidth(c, 20);

  // Every detail row, also those a long receipt added beyond the grid's 79.
  const int rows = StringGrid1.RowCount();
  FDetailRowMarks.assign(static_cast<std::size_t>(rows), RowMark::None);
  detailNotes_.assign(static_cast<std::size_t>(rows), std::string());
  FDayViewShown = true;

  const std::string file = SjisFileName(FReceiptFileName);
  std::vector<FileError> bad;
  for (int r = 1; r < rows; ++r) {
    auto cell = [&](int col) -> std::string& { return StringGrid1.Cell(col, r); };
    // `firstDayField`: the field of day 1, shown in the detail layout's column before it.
    auto convert = [&](int firstDayField) {
      cell(kNameColumn) = cell(detail_column::Name);
      cell(kCountColumn) = cell(detail_column::Count);
      // Each source lies 11 or 15 columns right of its target, so a copy from
      // the left never reads a cell it has already written.
      for (int d = 1; d <= kDays; ++d) cell(kFirstDayColumn + d - 1) = cell(firstDayField - 1 + d - 1);
      // A day that is no number is shown as written and told with its line.
      const std::size_t at = static_cast<std::size_t>(r);
      const std::int64_t line = at < detailRowLines_.size() ? detailRowLines_[at] : 0;
      for (int c = kFirstDayColumn; c < kFirstDayColumn + kDays; ++c) {
        if (cell(c).empty()) continue;
        if (Result<std::int32_t> day = ReadInt(cell(c), {file, line, firstDayField + c - kFirstDayColumn}); !day)
          bad.push_back(day.Error());
      }
      if (const Finding* f = shownJudgement_.DayCountFindingOn(r)) {
        FDetailRowMarks[static_cast<std::size_t>(r)] = RowMark::Uncoded;
        detailNotes_[static_cast<std::size_t>(r)] =
            RowNote(WindowGrid::Detail, RowMark::Uncoded, {FindingExplanation(*f, nullptr, {})});
      }
    };
    // The tests read column 0 as the earlier tests of the row left it.
    // The kind column is the name column of the day view: each test reads it
    // as the tests before it left it.
    static_assert(kNameColumn == detail_column::Kind);
    if (cell(detail_column::Kind) == "SI" || cell(detail_column::Kind) == "IY") convert(field::FirstDaySiIy);
    if (cell(detail_column::Kind) == "TO") convert(field::FirstDayTo);
    if (cell(detail_column::Kind) == "CO") {
      cell(kNameColumn) = cell(detail_column::Name);
      for (int c = kCountColumn; c < kFirstDayColumn + kDays; ++c) cell(c).clear();
    }
    if (cell(kNameColumn).empty()) break;
  }
  ShowBadValues(file, bad);
}

}  // namespace quillet
