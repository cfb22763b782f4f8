// Full-width to half-width conversion of CP932 text.
#include "fuzz_support.hpp"
#include "text/cp932.hpp"
#include "view/half_width.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::string half = ToHalfWidth(bytes);
  FUZZ_CHECK(half.size() <= bytes.size() * 2);
  ToUtf8(half);
  return 0;
}
