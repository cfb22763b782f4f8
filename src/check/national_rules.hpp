#pragma once
// The payers' own rules, read from their national masters: where a procedure
// may be billed (入院・入院外), whether a code is in use in the treatment
// month, how often a visit may be counted, the ages a procedure is for, the
// kind of institution it is for, the disease, drug and quantity it needs, the
// diseases the payer pays for, and the ties between the lines of a receipt (an
// add-on and its base, a judgement fee and its tests, 外来管理加算 and the
// procedures that exclude it). They run only when quillet.ini names the
// masters (national-masters=).
#include <optional>
#include <vector>

#include "check/check_settings.hpp"
#include "check/finding.hpp"
#include "masters/masters.hpp"
#include "masters/national_masters.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// Whether a receipt is an inpatient one, by its receipt type (RE field 3,
// four digits 1xxx: the last digit odd for 入院, even for 入院外); nullopt for
// a type that is none of the medical ones.
std::optional<bool> IsInpatientReceipt(std::string_view receiptType);

// A finding of `kind` on a billed line (SI, IY, TO) of the payers' rules: its
// line, record kind and item code, and a drug's name; the caller adds the note.
Finding& AddBilledLineFinding(std::vector<Finding>& out, FindingKind kind, const ClaimRecord& line,
                              const Masters& masters);

// Appends the receipt's findings of the kinds NeedsNationalMasters names
// (those the settings leave on), on its SI, IY, TO, CO and SY lines; an organ
// donor's lines are left alone. `masters` names the codes.
void CheckNationalRules(const Receipt& receipt, const NationalMasters& national, const Masters& masters,
                        const CheckSettings& settings, std::vector<Finding>& out);

}  // namespace quillet
