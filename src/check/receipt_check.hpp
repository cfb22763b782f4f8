#pragma once
// The checks of one receipt against the masters. They judge the receipt as a
// whole: a drug is weighed against every coded disease of the receipt,
// wherever its SY line stands.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "check/finding.hpp"
#include "masters/masters.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// Appends the receipt's findings to `out`, in file order (and, within a line,
// in row order).
void CheckReceipt(const Receipt& receipt, const Masters& masters, std::vector<Finding>& out);
inline std::vector<Finding> CheckReceipt(const Receipt& receipt, const Masters& masters) {
  std::vector<Finding> out;
  CheckReceipt(receipt, masters, out);
  return out;
}

// The receipt's coded diseases: the integer codes of its SY lines that the
// disease master holds, in line order.
std::vector<std::int32_t> CodedDiseases(const Receipt& receipt, const Masters& masters);

// The names of the diseases behind a drug's mark, as the click on the row lists
// them: for NotIndicated the indicated diseases (slots 0-9), for
// Contraindicated the contraindicated ones (slots 10-12); codes outside the
// seven-digit range and codes the master lacks are left out.
std::vector<std::string> DiseaseNamesOf(FindingKind kind, const std::array<std::int32_t, 13>& codes,
                                        const DiseaseMaster* diseases);

// True when a detail line's day counts add up to its count, both read as
// numbers (an empty count or day is 0; a text that is no number never adds up).
bool DayCountsAddUp(const ClaimRecord& detail);

}  // namespace quillet
