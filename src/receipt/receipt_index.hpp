#pragma once
// The receipt index of a claim file: one entry per RE line. Kept compact (the
// names and chart numbers of all entries share one text buffer), so that a
// hospital's month of receipts costs little memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// One receipt as the index knows it. The texts point into the index and stay
// valid until the index changes.
struct ReceiptIndexEntry {
  std::string_view PatientName;
  std::string_view ChartNumber;
  std::int32_t ReceiptNumber = 0;
  std::int64_t LineNumber = 0;     // true 1-based line number of the RE line (64-bit: files may be long)
  std::int64_t FilePosition = 0;   // byte offset of the RE line
};

class ReceiptIndex {
 public:
  void clear();
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void push_back(const ReceiptIndexEntry& entry);
  ReceiptIndexEntry operator[](std::size_t i) const;
  // Throws std::out_of_range for an entry the index does not hold.
  ReceiptIndexEntry at(std::size_t i) const;
  // Gives back the spare room of a finished pass.
  void shrink_to_fit();
  // Heap bytes held (entries and texts), for measuring.
  std::size_t MemoryBytes() const;

 private:
  // Entries stand in blocks of kBlock; a block keeps where its first entry
  // stands, and each entry its distance from there in 32 bits. An entry too
  // far for that (a receipt of gigabytes, a name of 64 KB) is kept whole
  // aside. About 18 bytes an entry beside its texts.
  static constexpr std::size_t kBlock = 64;
  static constexpr std::uint32_t kAside = 0xFFFFFFFF;  // Position of an entry kept aside
  struct Base {
    std::int64_t FilePosition;
    std::int64_t LineNumber;
    std::uint64_t TextOffset;
  };
  struct Packed {
    std::uint32_t Position;  // bytes after the block's first RE line; kAside: see aside_
    std::uint32_t Line;      // lines after it
    std::uint32_t Text;      // where the entry's patient name starts in texts_, after the block's first
    std::int32_t ReceiptNumber;
  };
  struct Whole {
    std::size_t Entry;
    std::int64_t FilePosition;
    std::int64_t LineNumber;
    std::uint64_t TextOffset;
    std::uint64_t NameLength;
  };
  std::uint64_t TextOffsetOf(std::size_t i) const;

  std::vector<Base> bases_;
  std::vector<Packed> entries_;
  std::vector<std::uint16_t> nameLengths_;  // the chart number follows the name up to the next entry's text
  std::vector<Whole> aside_;                // by entry, ascending
  std::string texts_;
};

}  // namespace quillet
