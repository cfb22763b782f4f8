#include "receipt/claim_line.hpp"

namespace quillet {

ClaimLine ParseClaimLine(std::string_view text) {
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return {};
  return {std::string(text.substr(0, comma)), std::string(text.substr(comma + 1))};
}

const std::string& ClaimFields::operator[](int number) const {
  static const std::string empty;
  return Has(number) ? fields_[static_cast<std::size_t>(number - 2)] : empty;
}

ClaimFields SplitClaimFields(std::string_view rest, bool takeLast) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = rest.find(',', start);
    if (comma == std::string_view::npos) break;
    fields.emplace_back(rest.substr(start, comma - start));
    start = comma + 1;
  }
  if (takeLast && start < rest.size()) fields.emplace_back(rest.substr(start));
  return ClaimFields(std::move(fields));
}

int CutClaimFields(std::string_view rest, bool takeLast, std::string_view* out, int count) {
  // Fields are short: a plain scan beats a library search call per field.
  int found = 0;
  const char* const data = rest.data();
  const std::size_t size = rest.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < size && found < count; ++i) {
    if (data[i] != ',') continue;
    out[found++] = std::string_view(data + start, i - start);
    start = i + 1;
  }
  if (found < count && takeLast && start < size) out[found++] = std::string_view(data + start, size - start);
  for (int i = found; i < count; ++i) out[i] = {};
  return found;
}

}  // namespace quillet
