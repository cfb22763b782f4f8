#pragma once
// The payer lines a receipt may carry: one HO, and one KO line for each public
// expense. A repeated HO or KO (a second pair claiming the same totals) is no
// payer of its own: the totals checks leave it out, the grid keeps the first
// HO and leaves out a repeated KO, and it is reported where it stands.
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// The KO lines that are payers, in order (the n-th is public expense n + 1):
// those that repeat no earlier KO, four at most (a fifth has no burden
// category that bills it).
std::vector<const ClaimRecord*> PayerKoLines(const Receipt& receipt);

// PayerLine findings, on the line itself: an HO after the first, and a
// KO that repeats an earlier one; Note says which line each repeats.
void ComparePayerLines(const Receipt& receipt, std::vector<Finding>& out);

}  // namespace quillet
