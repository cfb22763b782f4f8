#pragma once
// Where a finding stands on the windows' grids: the row of its line in the
// receipt's layout (of the comment the line continues as, for a finding on
// that), or the totals row of the payer an unclaimed total concerns.
#include <cstdint>

#include "check/finding.hpp"
#include "receipt/receipt_layout.hpp"

namespace quillet {

struct FindingPlace {
  LayoutGrid Grid = LayoutGrid::None;  // None: a line without a row (RE, a repeated HO or KO)
  std::int32_t Row = 0;
};

inline FindingPlace PlaceOf(const ReceiptLayout& layout, const Finding& f) {
  if (f.Part == FindingPart::PayerTotal) return {LayoutGrid::Totals, ReceiptLayout::TotalsRowOfPayer(f.Payer)};
  const LinePlace& at = layout.PlaceOfLine(f.Line);
  if (f.Part == FindingPart::Continuation)
    return at.ContinuationRow != 0 ? FindingPlace{LayoutGrid::Detail, at.ContinuationRow} : FindingPlace{};
  return {at.Grid, at.Row};
}

}  // namespace quillet
