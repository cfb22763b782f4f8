#pragma once
// The mark a row of the main window's grids or a prescription line carries:
// what the findings say about it, and so the colour it is painted in. The
// driver reports a mark by its number.
#include <array>
#include <cstdint>
#include <string>

namespace quillet {

class DiseaseMaster;

enum class RowMark : std::int32_t {
  None = 0,
  // An item the masters do not know, a disease without a code, day counts or
  // totals that do not add up: the clerk looks at it.
  Uncoded = 1,
  // A drug without an indicated disease among the receipt's.
  NotIndicated = 2,
  // A drug meeting a contraindicated disease.
  Contraindicated = 3,
};

// The mark as the driver's JSON writes it.
constexpr std::int32_t MarkNumber(RowMark mark) { return static_cast<std::int32_t>(mark); }

// Whether a click on the row names the diseases behind its mark.
constexpr bool NamesDiseases(RowMark mark) {
  return mark == RowMark::NotIndicated || mark == RowMark::Contraindicated;
}

// The message a click on a drug marked NotIndicated or Contraindicated shows
// (CP932): the heading and the names of the indicated or contraindicated
// diseases of its drug-disease row.
std::string DiseaseNamesMessage(RowMark mark, const std::array<std::int32_t, 13>& codes,
                                const DiseaseMaster* diseases);

}  // namespace quillet
