#pragma once
// The check of a whole claim file: one pass, each receipt with its findings.
#include <atomic>
#include <functional>
#include <vector>

#include "check/check_settings.hpp"
#include "check/receipt_check.hpp"
#include "receipt/claim_file.hpp"

namespace quillet {

// Reads every receipt of the open file in one pass and hands it to `visit`
// with its findings; `visit` returns false to stop. Stops early, too, when
// `cancel` is set. A read that fails ends the pass with the error, after every
// receipt read before it. Receipts are checked on several threads but handed
// to `visit` on the caller's thread, in file order. Afterwards the file's
// BadValues() lists the receipt numbers that are no integers (after an early
// stop, those of receipts read ahead too). Besides each receipt's own
// findings, a receipt of a patient an earlier receipt already billed gets a
// DuplicatePatient finding on its RE line.
Status CheckEveryReceipt(ClaimFile& file, const Masters& masters,
                         const std::function<bool(const Receipt&, const std::vector<Finding>&)>& visit,
                         const std::atomic<bool>* cancel = nullptr,
                         const CheckSettings& settings = DefaultCheckSettings());

}  // namespace quillet
