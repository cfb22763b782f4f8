#include "check/payer_lines.hpp"

#include <algorithm>
#include <string>

#include "check/points_total.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"

namespace quillet {
std::vector<const ClaimRecord*> PayerKoLines(const Receipt& receipt) {
  std::vector<const ClaimRecord*> payers;
  for (std::size_t n = 0; n < receipt.KO().size(); ++n)
    if (!RepeatedKo(receipt, n)) payers.push_back(receipt.KO()[n]);
  // A fifth public expense has no burden category: nothing is billed to it.
  payers.resize(std::min<std::size_t>(payers.size(), kPublicExpenses));
  return payers;
}

void ComparePayerLines(const Receipt& receipt, std::vector<Finding>& out) {
  auto add = [&](const ClaimRecord& line, const std::string& utf8Why) {
    Finding& f = out.emplace_back();
    f.Kind = FindingKind::PayerLine;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Code = std::string(PayerLine(line).PayerNumber());
    f.Note = ToSjis(utf8Why);
  };
  const auto& ho = receipt.HO();
  for (std::size_t n = 1; n < ho.size(); ++n) add(*ho[n], std::to_string(ho[0]->LineNumber()) + "行目のHOの繰り返し");
  const auto& ko = receipt.KO();
  for (std::size_t n = 0; n < ko.size(); ++n)
    if (const ClaimRecord* earlier = RepeatedKo(receipt, n))
      add(*ko[n], std::to_string(earlier->LineNumber()) + "行目のKOの繰り返し");
}

}  // namespace quillet
