#pragma once
// The check of a whole claim file: one pass, each receipt with its findings.
#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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
// stop, those of the receipts handed on). Besides each receipt's own
// findings, a receipt of a patient an earlier receipt already billed gets a
// DuplicatePatient finding on its RE line. `threads` is how many threads
// check, the caller's among them (0: CheckThreads()); the findings are the
// same however many.
Status CheckEveryReceipt(ClaimFile& file, const Masters& masters,
                         const std::function<bool(const Receipt&, const std::vector<Finding>&)>& visit,
                         const std::atomic<bool>* cancel = nullptr,
                         const CheckSettings& settings = DefaultCheckSettings(), unsigned threads = 0);

// A receipt as CheckAndFormatEveryReceipt hands it on: the kinds of its
// findings, what the checking thread made of them (the findings themselves
// stay on that thread), and its DuplicatePatient finding, which only the file
// order can tell and so is left to the caller. In file order the findings go
// Before, Duplicate, After.
struct FormattedReceipt {
  // Of the receipt itself only what its duplicate's finding tells: the
  // receipt stays on its checking thread, too.
  std::int32_t Position = 0;                  // 0-based, in the file
  std::string_view ChartNumber, PatientName;  // CP932, as its RE line has them
  std::span<const FindingKind> Kinds;  // of the receipt's own findings, in file order, the duplicate aside
  std::string_view Before;                         // `format` of the findings on lines up to the RE line
  const Finding* Duplicate = nullptr;              // null when no earlier receipt has the patient
  std::string_view After;                          // `format` of the findings after it
  // The texts of receipts handed on one after another lie one after another
  // in memory, up to the receipt where this is set: until then a writer may
  // hold on to them and put them out in one piece.
  bool TextEnds = true;
};

// Appends the finished output of some findings of the receipt to `out`. Runs
// on the checking threads, several at once: it must not touch what it does
// not own.
using FormatFindings = std::function<void(const Receipt&, std::span<const Finding>, std::string& out)>;

// The pass of CheckEveryReceipt for a writer of every finding: the findings
// are formatted where they are found, on the checking threads, and `write`
// gets them in file order on the caller's thread, only to put out.
Status CheckAndFormatEveryReceipt(ClaimFile& file, const Masters& masters, const FormatFindings& format,
                                  const std::function<bool(const FormattedReceipt&)>& write,
                                  const std::atomic<bool>* cancel = nullptr,
                                  const CheckSettings& settings = DefaultCheckSettings(), unsigned threads = 0);

// The threads a pass checks on when not told (`threads` 0 above): the
// environment's QUILLET_THREADS when it is a number from 1 on, else as many as
// the CPUs the process may use, up to where more stop helping.
unsigned CheckThreads();

}  // namespace quillet
