#pragma once
// The mark a row of the main window's grids or a prescription line carries:
// what the findings say about it, and so the colour it is painted in. The
// driver reports a mark by its number. The kinds of finding name the mark
// they give (check/finding_kinds.hpp); the windows paint it.
#include <cstdint>

namespace quillet {

enum class RowMark : std::int32_t {
  None = 0,
  // An item the masters do not know, a disease without a code, day counts or
  // totals that do not add up: the clerk looks at it.
  Uncoded = 1,
  // A drug without an indicated disease among the receipt's.
  NotIndicated = 2,
  // A drug meeting a contraindicated disease.
  Contraindicated = 3,
  // Disease rows: a start date after the treatment month or before the birth;
  // a suspected disease left open too long.
  DiseaseDate = 4,
  SuspectedDisease = 5,
  // Totals rows: the days differ from the days the lines mark; the points
  // (Uncoded) and the days both differ.
  DaysDiffer = 6,
  PointsAndDaysDiffer = 7,
};

// What a colour says, whatever the grid or box it is painted on. The window
// gives each role its colour (gui/grid_view.cpp); the legend and the notes
// name it (app/mark_notes.cpp).
enum class MarkRole : std::int32_t {
  None = 0,
  Unmatched,        // yellow: what the masters lack, or figures that do not add up
  NotIndicated,     // aqua
  Contraindicated,  // magenta
  Wrong,            // red: a number or date that cannot be right, an error the payer returns
  Doubt,            // orange: a warning the clerk decides on
};

constexpr MarkRole RoleOf(RowMark mark) {
  switch (mark) {
    case RowMark::None: return MarkRole::None;
    case RowMark::NotIndicated: return MarkRole::NotIndicated;
    case RowMark::Contraindicated: return MarkRole::Contraindicated;
    case RowMark::DiseaseDate: return MarkRole::Wrong;
    case RowMark::SuspectedDisease: return MarkRole::Doubt;
    case RowMark::Uncoded:
    case RowMark::DaysDiffer:
    case RowMark::PointsAndDaysDiffer: return MarkRole::Unmatched;
  }
  return MarkRole::None;
}

// The mark as the driver's JSON writes it, a number per grid: the detail
// grid 0-3 as above; the disease grid 1 unknown code, 2 date, 3 suspected;
// the totals grid bits, 1 the points, 2 the days.
constexpr std::int32_t MarkNumber(RowMark mark) {
  switch (mark) {
    case RowMark::DiseaseDate:
    case RowMark::DaysDiffer: return 2;
    case RowMark::SuspectedDisease:
    case RowMark::PointsAndDaysDiffer: return 3;
    default: return static_cast<std::int32_t>(mark);
  }
}

// Totals rows: whether the claimed points, or the days, are marked.
constexpr bool PointsDiffer(RowMark mark) { return mark == RowMark::Uncoded || mark == RowMark::PointsAndDaysDiffer; }
constexpr bool DaysDiffer(RowMark mark) { return mark == RowMark::DaysDiffer || mark == RowMark::PointsAndDaysDiffer; }
// A totals row's mark with the points, or the days, marked as well.
constexpr RowMark WithPointsDiffering(RowMark mark) {
  return DaysDiffer(mark) ? RowMark::PointsAndDaysDiffer : RowMark::Uncoded;
}
constexpr RowMark WithDaysDiffering(RowMark mark) {
  return PointsDiffer(mark) ? RowMark::PointsAndDaysDiffer : RowMark::DaysDiffer;
}

// Whether a click on the row names the diseases behind its mark.
constexpr bool NamesDiseases(RowMark mark) {
  return mark == RowMark::NotIndicated || mark == RowMark::Contraindicated;
}

}  // namespace quillet
