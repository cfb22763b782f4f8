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
  struct Packed {
    std::int64_t FilePosition;
    std::uint64_t TextOffset;  // patient name, then chart number, in texts_
    std::int32_t ReceiptNumber;
    std::int64_t LineNumber;
    std::uint32_t NameLength;
    std::uint32_t ChartLength;
  };
  std::vector<Packed> entries_;
  std::string texts_;
};

}  // namespace quillet
