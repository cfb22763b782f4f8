#include <limits>
#include <stdexcept>

#include "receipt/receipt_index.hpp"

namespace quillet {

void ReceiptIndex::clear() {
  entries_.clear();
  texts_.clear();
}

void ReceiptIndex::push_back(const ReceiptIndexEntry& entry) {
  // A field of 4 GB is no RE line; the lengths would not survive the packing.
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (entry.PatientName.size() > kMax || entry.ChartNumber.size() > kMax) throw std::length_error("RE field too long");
  entries_.push_back({entry.FilePosition, texts_.size(), entry.ReceiptNumber, entry.LineNumber,
                      static_cast<std::uint32_t>(entry.PatientName.size()),
                      static_cast<std::uint32_t>(entry.ChartNumber.size())});
  texts_.append(entry.PatientName).append(entry.ChartNumber);
}

ReceiptIndexEntry ReceiptIndex::operator[](std::size_t i) const {
  const Packed& p = entries_[i];
  const std::string_view texts(texts_);
  return {texts.substr(p.TextOffset, p.NameLength), texts.substr(p.TextOffset + p.NameLength, p.ChartLength),
          p.ReceiptNumber, p.LineNumber, p.FilePosition};
}

ReceiptIndexEntry ReceiptIndex::at(std::size_t i) const {
  if (i >= entries_.size()) throw std::out_of_range("receipt index");
  return (*this)[i];
}

void ReceiptIndex::shrink_to_fit() {
  entries_.shrink_to_fit();
  texts_.shrink_to_fit();
}

std::size_t ReceiptIndex::MemoryBytes() const { return entries_.capacity() * sizeof(Packed) + texts_.capacity(); }

}  // namespace quillet
