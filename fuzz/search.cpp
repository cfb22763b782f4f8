// Character-aware search, checked against a plain scan over character starts.
#include <algorithm>

#include "fuzz_support.hpp"
#include "text/cp932.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: needle length; second: the start of the search.
  const std::string_view rest = fuzz::AsText(data + 2, size - 2);
  const std::size_t n = std::min<std::size_t>(data[0] % 8, rest.size());
  const std::string_view needle = rest.substr(0, n);
  const std::string_view text = rest.substr(n);
  const std::size_t from = data[1] % (text.size() + 2);
  std::size_t expected = std::string_view::npos;
  if (needle.empty()) {
    expected = from <= text.size() ? from : std::string_view::npos;
  } else {
    for (std::size_t i = 0; i < text.size();) {
      if (i >= from && text.substr(i).starts_with(needle)) {
        expected = i;
        break;
      }
      i += (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
  }
  FUZZ_CHECK(FindChars(text, needle, from) == expected);
  FUZZ_CHECK(ContainsChars(text, needle) == (FindChars(text, needle) != std::string_view::npos));
  return 0;
}
