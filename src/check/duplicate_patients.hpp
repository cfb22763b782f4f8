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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// What makes two receipts one patient's; a key is empty when the receipt
// lacks what it needs (no chart number; no name or no birth date). The hashes
// are made with the keys, on the checking threads, so that the thread that
// matches the receipts in file order only looks them up.
struct PatientKeys {
  std::string ByChart;
  std::string ByName;
  std::uint64_t ChartHash = 0;
  std::uint64_t NameHash = 0;
};
void MakePatientKeys(const Receipt& receipt, PatientKeys& keys);

class DuplicatePatients {
 public:
  // Takes the receipts in file order. True, with a DuplicatePatient finding
  // on its RE line in `out`, when an earlier receipt has one of its keys.
  bool Check(const Receipt& receipt, const PatientKeys& keys, Finding& out);
  // The same for a receipt known by its 0-based position, its RE line, its
  // chart number and name (CP932): a pass that keeps no receipts.
  bool Check(std::int32_t position, std::int64_t reLine, std::string_view chartNumber, std::string_view patientName,
             const PatientKeys& keys, Finding& out);
  // Starts loading the slots where the keys will be looked for, a few
  // receipts before their Check: in a file of many patients each lookup is a
  // cache miss, and Check runs on the one thread that hands receipts on.
  void Prefetch(const PatientKeys& keys) const {
#if defined(__GNUC__)
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    if (!keys.ByChart.empty()) __builtin_prefetch(&slots_[keys.ChartHash & mask]);
    if (!keys.ByName.empty()) __builtin_prefetch(&slots_[keys.NameHash & mask]);
#else
    (void)keys;
#endif
  }

 private:
  struct Earlier {
    std::int32_t Receipt = 0;  // 1-based position
    std::int64_t Line = 0;     // its RE line
  };
  // The first receipt of the key; adds the key with `now` when it is new.
  std::optional<Earlier> FirstWith(std::string_view key, std::uint64_t hash, const Earlier& now);

  // Every key seen, one after another: one growing text instead of a string
  // for each; and a table of them by hash, open addressing in one array (a
  // node for each key would cost an allocation and a cache miss each).
  struct Slot {
    std::uint64_t Hash = 0;
    std::int64_t Line = 0;
    std::int32_t Receipt = 0;  // 0: a free slot
    std::uint32_t KeySize = 0;
    std::size_t KeyAt = 0;
  };
  std::string keys_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace quillet
