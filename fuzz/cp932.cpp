// CP932 <-> UTF-8 conversion, character-boundary cuts and line-end removal.
#include "fuzz_support.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::string utf8 = ToUtf8(bytes);
  FUZZ_CHECK(IsValidUtf8(utf8));
  // Every ASCII byte of the input survives: a bad lead byte never swallows one.
  std::size_t asciiIn = 0, asciiOut = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) < 0x40) ++asciiIn;  // never part of a two-byte character
  }
  for (char c : utf8)
    if (static_cast<unsigned char>(c) < 0x40) ++asciiOut;
  FUZZ_CHECK(asciiOut == asciiIn);
  // Back to CP932, and the input read as (possibly broken) UTF-8.
  ToSjis(utf8);
  ToSjis(bytes);
  for (std::size_t max : {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size()}) {
    const std::string_view cut = CutChars(bytes, max);
    FUZZ_CHECK(cut.size() <= max && bytes.starts_with(cut));
    FUZZ_CHECK(max >= bytes.size() ? cut.size() == bytes.size() : cut.size() + 2 > max);
  }
  const std::string noEnds = RemoveLineEnds(bytes);
  FUZZ_CHECK(noEnds.find_first_of("\r\n") == std::string::npos);
  return 0;
}
