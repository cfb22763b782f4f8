#pragma once
// The checks of a claim file as a whole: a header (IR) whose fields cannot
// be, and a closing record (GO) that is missing or does not match the
// receipts before it. The payer refuses such a file before it reads a
// receipt; a file cut short shows here, not as faults of its last receipt.
#include <string>
#include <vector>

#include "check/finding.hpp"
#include "receipt/file_records.hpp"

namespace quillet {

// ClaimHeader and FileTotal findings of the file whose records a whole pass
// gathered, in line order.
std::vector<Finding> CheckFileRecords(const FileRecords& records);

// What those findings say, one line each ("GO 212行目: …", CP932), as the
// window and the problem list tell them; empty for none.
std::string FileFindingsNote(const std::vector<Finding>& findings);

}  // namespace quillet
