#pragma once
// The payer lines a receipt may carry: one HO, and a KO line for each public
// expense up to the last one its lines bill (by their burden categories). A
// repeated HO or KO (a second pair claiming the same totals), or a KO beyond
// what the lines bill, is no payer of its own: the totals check leaves it out,
// and it is reported where it stands. The grid keeps the first HO and leaves
// out repeated KO lines.
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// The earlier KO line the n-th (0-based) repeats: the same payer and
// recipient numbers; null when it repeats none.
const ClaimRecord* RepeatedKo(const Receipt& receipt, std::size_t n);

// The KO lines that are payers, in order (the n-th bills public expense n + 1):
// those that repeat no earlier KO, up to the last public expense (1-4) a
// burden category of the receipt's SI, IY, TO or CO lines names.
std::vector<const ClaimRecord*> PayerKoLines(const Receipt& receipt);

// PayerLine findings, on the line itself (Row 0): an HO after the first, a
// KO that repeats an earlier one (Note says which line each repeats), and a KO
// beyond the public expenses the lines bill (Note says how many they bill).
void ComparePayerLines(const Receipt& receipt, std::vector<Finding>& out);

}  // namespace quillet
