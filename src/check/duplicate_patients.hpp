#pragma once
// The same patient billed twice in one file: two receipts with the same chart
// number, or the same name and birth date, that also have the same receipt
// type and the same payers (the HO insurer number, or the KO payer numbers
// when there is no HO). A change of insurance within the month gives two
// receipts with other payers: no duplicate.
//
// Receipts are judged each on its own, on several threads; the keys are made
// there, and the receipts are matched on the thread that visits them in file
// order, so the earlier receipt is always the one named.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "check/finding.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// What makes two receipts one patient's; a key is empty when the receipt
// lacks what it needs (no chart number; no name or no birth date).
struct PatientKeys {
  std::string ByChart;
  std::string ByName;
};
void MakePatientKeys(const Receipt& receipt, PatientKeys& keys);

class DuplicatePatients {
 public:
  // Takes the receipts in file order. True, with a DuplicatePatient finding
  // on its RE line in `out`, when an earlier receipt has one of its keys.
  bool Check(const Receipt& receipt, const PatientKeys& keys, Finding& out);

 private:
  struct Earlier {
    std::int32_t Receipt = 0;  // 1-based position
    std::int64_t Line = 0;     // its RE line
  };
  std::unordered_map<std::string, Earlier> seen_;
};

}  // namespace quillet
