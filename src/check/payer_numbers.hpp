#pragma once
// The numbers of the payers a receipt names: the insurer number of its HO
// line, the payer and recipient numbers of its KO lines. Each ends in a check
// digit and each kind has its lengths; the payer's computer returns a receipt
// whose numbers break either.
#include <optional>
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// The check digit of the digits before it: from the last of them leftwards,
// each digit times 2, 1, 2, ... (the digits of a product added), and the digit
// that brings the sum to a multiple of 10. `digits` holds ASCII digits only.
int CheckDigitOf(std::string_view digits);

enum class PayerNumberKind {
  Insurer,    // HO field 2: 8 digits (law number, prefecture, insurer, check digit), 6 for national health insurance
  Payer,      // KO field 2: 8 digits (law number, prefecture, institution, check digit)
  Recipient,  // KO field 3: 7 digits (6 and the check digit); a public expense without one leaves it empty
};

// What is wrong with `number` as a number of `kind` (CP932, Japanese, for the
// clerk); nullopt when it is right.
std::optional<std::string> PayerNumberProblem(PayerNumberKind kind, std::string_view number);

// PayerNumber findings on an HO or KO line, each on the field that holds the number.
void CheckPayerNumbers(const ClaimRecord& line, std::vector<Finding>& out);

// The law number of a public payer: the first two digits of its payer number;
// -1 when they are no digits.
int LawNumberOf(std::string_view payerNumber);

// True when a public expense of the law `lawNumber` has a recipient number on
// its certificate: every law but 医療観察法 (30), whose KO line leaves it out.
bool LawNeedsRecipient(int lawNumber);

// InsuredNumber findings on an HO or KO line: an HO without the insured
// person's card number (field 4), a KO without the recipient number its law
// requires (field 3). The payer returns such a receipt at once.
void CheckInsuredNumbers(const ClaimRecord& line, std::vector<Finding>& out);

}  // namespace quillet
