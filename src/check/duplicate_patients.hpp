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
#include <filesystem>
#include <functional>
#include <memory>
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

// The table keeps no key text: for every key a hash and the receipt that
// first had it (8 bytes a slot), and for every receipt where it stands in
// the file and its RE line (8 bytes, after the first of a block of them):
// under 40 bytes a distinct patient. On
// a hash match the earlier receipt is read again from the file and its keys
// compared whole; the last few read are kept, so a patient billed many times
// is read once.
class DuplicatePatients {
 public:
  // `file`: where the receipts come from, read again on a hash match
  // (without one, a hash match is taken for another patient).
  DuplicatePatients();
  explicit DuplicatePatients(std::filesystem::path file);
  // Where a receipt's RE line stands and its line number, by its 0-based
  // position: for a pass over a file whose index knows them, so that the
  // table keeps no place of its own (16 bytes a receipt less).
  struct ReceiptPlace {
    std::int64_t FilePosition = -1;  // -1: not known
    std::int64_t Line = 0;
  };
  using PlaceLookup = std::function<ReceiptPlace(std::int32_t position)>;
  DuplicatePatients(std::filesystem::path file, PlaceLookup places);
  // Makes room for the keys of `receipts` receipts at once, for a pass that
  // knows how many it will take: no growth (each a rehash of every key, and
  // the old and the new table held side by side meanwhile).
  void Expect(std::size_t receipts);
  ~DuplicatePatients();
  DuplicatePatients(DuplicatePatients&&) noexcept;
  DuplicatePatients& operator=(DuplicatePatients&&) noexcept;

  // Takes the receipts in file order, each with the byte position of its RE
  // line in the file. True, with a DuplicatePatient finding on its RE line in
  // `out`, when an earlier receipt has one of its keys.
  bool Check(const Receipt& receipt, std::int64_t filePosition, const PatientKeys& keys, Finding& out);
  // The same for a receipt known by its 0-based position, its RE line, its
  // chart number and name (CP932): a pass that keeps no receipts.
  bool Check(std::int32_t position, std::int64_t reLine, std::int64_t filePosition, std::string_view chartNumber,
             std::string_view patientName, const PatientKeys& keys, Finding& out);
  // Starts loading the slots where the keys will be looked for, a few
  // receipts before their Check: in a file of many patients each lookup is a
  // cache miss, and Check runs on the one thread that hands receipts on.
  void Prefetch(const PatientKeys& keys) const {
#if defined(__GNUC__)
    if (slots_.empty()) return;
    if (!keys.ByChart.empty()) __builtin_prefetch(&slots_[SlotOf(keys.ChartHash)]);
    if (!keys.ByName.empty()) __builtin_prefetch(&slots_[SlotOf(keys.NameHash)]);
#else
    (void)keys;
#endif
  }
  // Heap bytes the table holds, for measuring.
  std::size_t MemoryBytes() const;

 private:
  struct Slot {
    std::uint32_t Tag = 0;      // the key's hash, its upper half: also where it stands
    std::int32_t Receipt = 0;   // 1-based position of the receipt that first had it; 0: a free slot
  };
  struct Place {
    std::int64_t FilePosition;  // of its RE line
    std::int64_t Line;          // its RE line's number
  };
  // The upper half of the hash mixed: an FNV hash of keys that differ in
  // their last digits alone differs little there, and the slots would crowd.
  static std::uint32_t TagOf(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash >> 32);
  }
  std::size_t SlotOf(std::uint64_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(TagOf(hash)) * slots_.size()) >> 32);
  }
  // The receipt (1-based) that first had the key; adds it for `now` when it is new (0 then).
  std::int32_t FirstWith(std::string_view key, std::uint64_t hash, std::int32_t now);
  // Whether the earlier receipt has the key, read again from the file.
  bool Has(std::int32_t receipt, std::string_view key);
  // The place of a receipt (1-based) that Check has taken.
  Place PlaceOf(std::int32_t receipt) const {
    if (lookup_) {
      const ReceiptPlace p = lookup_(receipt - 1);
      return {p.FilePosition, p.Line};
    }
    const auto i = static_cast<std::size_t>(receipt - 1);
    const PlacesBlock& block = places_[i / kPlacesBlock];
    if (block.Whole) return block.Whole[i % kPlacesBlock];
    const Near& near = block.Nears[i % kPlacesBlock];
    if (near.Position == kUnknown) return {-1, 0};
    return {block.Base.FilePosition + near.Position, block.Base.Line + near.Line};
  }
  // Keeps the place of the next receipt (Check, in file order).
  void AddPlace(Place place);
  void Grow(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  // Every receipt's place, in blocks: no growth copies, and no room beyond a block.
  // A block's places after its first (8 bytes each); a block with one too far
  // for that (a receipt of gigabytes) keeps all of its places whole.
  static constexpr std::size_t kPlacesBlock = 4096;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;  // Near::Position of a receipt not taken
  struct Near {
    std::uint32_t Position;  // bytes after the block's first RE line
    std::uint32_t Line;      // lines after it
  };
  struct PlacesBlock {
    Place Base;
    std::unique_ptr<Near[]> Nears;
    std::unique_ptr<Place[]> Whole;  // set: Nears is not
  };
  std::vector<PlacesBlock> places_;
  std::int32_t receipts_ = 0;
  std::filesystem::path file_;
  PlaceLookup lookup_;  // set: places_ stays empty
  struct Reader;  // the file read again, and the keys of the receipts read last
  std::unique_ptr<Reader> reader_;
};

}  // namespace quillet
