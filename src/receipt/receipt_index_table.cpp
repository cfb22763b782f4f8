#include <algorithm>
#include <limits>
#include <stdexcept>

#include "receipt/receipt_index.hpp"

namespace quillet {

void ReceiptIndex::clear() {
  bases_.clear();
  entries_.clear();
  nameLengths_.clear();
  aside_.clear();
  texts_.clear();
}

void ReceiptIndex::push_back(const ReceiptIndexEntry& entry) {
  const std::size_t i = entries_.size();
  const std::uint64_t text = texts_.size();
  if (i % kBlock == 0) bases_.push_back({entry.FilePosition, entry.LineNumber, text});
  const Base& base = bases_.back();
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  const auto fits = [&](std::int64_t value, std::int64_t from) {
    return value >= from && static_cast<std::uint64_t>(value - from) < kMax;
  };
  const bool packs = fits(entry.FilePosition, base.FilePosition) && fits(entry.LineNumber, base.LineNumber) &&
                     text - base.TextOffset < kMax && entry.PatientName.size() < 0xFFFF;
  if (packs) {
    entries_.push_back({static_cast<std::uint32_t>(entry.FilePosition - base.FilePosition),
                        static_cast<std::uint32_t>(entry.LineNumber - base.LineNumber),
                        static_cast<std::uint32_t>(text - base.TextOffset), entry.ReceiptNumber});
    nameLengths_.push_back(static_cast<std::uint16_t>(entry.PatientName.size()));
  } else {
    entries_.push_back({kAside, 0, 0, entry.ReceiptNumber});
    nameLengths_.push_back(0);
    aside_.push_back({i, entry.FilePosition, entry.LineNumber, text, entry.PatientName.size()});
  }
  texts_.append(entry.PatientName).append(entry.ChartNumber);
}

std::uint64_t ReceiptIndex::TextOffsetOf(std::size_t i) const {
  if (i >= entries_.size()) return texts_.size();
  const Packed& p = entries_[i];
  if (p.Position != kAside) return bases_[i / kBlock].TextOffset + p.Text;
  const auto whole = std::lower_bound(aside_.begin(), aside_.end(), i,
                                      [](const Whole& w, std::size_t entry) { return w.Entry < entry; });
  return whole->TextOffset;
}

ReceiptIndexEntry ReceiptIndex::operator[](std::size_t i) const {
  const Packed& p = entries_[i];
  std::int64_t position = 0, line = 0;
  std::uint64_t text = 0, name = 0;
  if (p.Position != kAside) {
    const Base& base = bases_[i / kBlock];
    position = base.FilePosition + p.Position;
    line = base.LineNumber + p.Line;
    text = base.TextOffset + p.Text;
    name = nameLengths_[i];
  } else {
    const auto whole = std::lower_bound(aside_.begin(), aside_.end(), i,
                                        [](const Whole& w, std::size_t entry) { return w.Entry < entry; });
    position = whole->FilePosition;
    line = whole->LineNumber;
    text = whole->TextOffset;
    name = whole->NameLength;
  }
  const std::uint64_t end = TextOffsetOf(i + 1);
  const std::string_view texts(texts_);
  return {texts.substr(text, name), texts.substr(text + name, end - text - name), p.ReceiptNumber, line, position};
}

ReceiptIndexEntry ReceiptIndex::at(std::size_t i) const {
  if (i >= entries_.size()) throw std::out_of_range("receipt index");
  return (*this)[i];
}

void ReceiptIndex::shrink_to_fit() {
  bases_.shrink_to_fit();
  entries_.shrink_to_fit();
  nameLengths_.shrink_to_fit();
  aside_.shrink_to_fit();
  texts_.shrink_to_fit();
}

std::size_t ReceiptIndex::MemoryBytes() const {
  return bases_.capacity() * sizeof(Base) + entries_.capacity() * sizeof(Packed) +
         nameLengths_.capacity() * sizeof(std::uint16_t) + aside_.capacity() * sizeof(Whole) + texts_.capacity();
}

}  // namespace quillet
