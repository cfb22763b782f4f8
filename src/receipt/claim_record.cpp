#include "receipt/claim_record.hpp"


namespace quillet {

void ClaimRecord::Assign(std::string_view text, std::int64_t lineNumber) {
  text_.assign(text);
  line_ = lineNumber;
  commas_.clear();
  // Commas stand a byte or two apart in most records: a plain scan beats memchr.
  const auto size = static_cast<std::uint32_t>(text_.size());
  const char* data = text_.data();
  for (std::uint32_t i = 0; i < size; ++i)
    if (data[i] == ',') commas_.push_back(i);
}

std::string_view ClaimRecord::Kind() const {
  if (commas_.empty()) return {};
  return std::string_view(text_).substr(0, commas_[0]);
}

std::string_view ClaimRecord::Field(int n) const {
  if (n == 1) return Kind();
  if (n < 2 || static_cast<std::size_t>(n - 2) >= commas_.size()) return {};
  const std::size_t start = commas_[static_cast<std::size_t>(n - 2)] + 1;
  const std::size_t end = static_cast<std::size_t>(n - 1) < commas_.size() ? commas_[static_cast<std::size_t>(n - 1)]
                                                                             : text_.size();
  return std::string_view(text_).substr(start, end - start);
}

bool ClaimRecord::Has(int n) const {
  if (Closed(n)) return true;
  // The open field after the last comma, when it holds text.
  return n >= 2 && static_cast<std::size_t>(n - 1) == commas_.size() && commas_.back() + 1 < text_.size();
}

int ClaimRecord::Last() const {
  if (commas_.empty()) return 1;
  const int closed = static_cast<int>(commas_.size());
  return commas_.back() + 1 < text_.size() ? closed + 1 : closed;
}

ClaimFields ClaimRecord::Fields(bool takeLast) const {
  std::vector<std::string> fields;
  const int last = takeLast ? Last() : static_cast<int>(commas_.size());
  if (last >= 2) fields.reserve(static_cast<std::size_t>(last - 1));
  for (int n = 2; n <= last; ++n) fields.emplace_back(Field(n));
  return ClaimFields(std::move(fields));
}

}  // namespace quillet
