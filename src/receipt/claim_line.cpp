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
  int found = 0;
  std::size_t start = 0;
  while (found < count) {
    const std::size_t comma = rest.find(',', start);
    if (comma == std::string_view::npos) {
      if (takeLast && start < rest.size()) out[found++] = rest.substr(start);
      break;
    }
    out[found++] = rest.substr(start, comma - start);
    start = comma + 1;
  }
  for (int i = found; i < count; ++i) out[i] = {};
  return found;
}

}  // namespace quillet
