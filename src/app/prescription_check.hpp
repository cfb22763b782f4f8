#pragma once
// The prescription check's parts that read the main window's detail grid: the
// patient key as the prescription files write it, the prescription-fee line and
// the days it was billed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/string_grid.hpp"

namespace quillet {

// "family given" with one ASCII blank, from the name as Edit5 shows it (a blank,
// family name, ideographic space, given name). Without an ideographic space:
// a blank and the shown name without its first byte.
std::string MakePatientKey(std::string_view shownName);

// The first detail row from row 1 whose item name (column 3) holds
// "処方せん料" or "処方箋料"; the search ends at an empty name and after row 99.
std::optional<int> FindPrescriptionFeeRow(const StringGrid& grid);

// Two-digit day texts of the days (columns 13-44 = days 1-32) on which the fee
// row holds a positive whole count, in day order, at most `feeCount` and at
// most three.
std::vector<std::string> CollectPrescriptionDays(const StringGrid& grid, int row, int feeCount);

}  // namespace quillet
