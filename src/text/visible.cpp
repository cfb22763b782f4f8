#include "text/visible.hpp"

#include <cstdint>

namespace quillet {
namespace {

// What a terminal or a viewer would act on rather than show, and a reader
// could be misled by: every Unicode control (C0, DEL, C1 such as U+009B, a
// terminal's CSI) and the marks that reorder text (bidirectional embeddings,
// overrides and isolates, the directional marks, U+061C), and line and
// paragraph separators. `length` is the bytes of the character at p, or 0
// for bytes that are no UTF-8 (then each is told as a byte).
enum class Shown : std::uint8_t { Plain, Byte, CodePoint };
Shown Classify(const unsigned char* p, std::size_t left, std::size_t& length, char32_t& cp) {
  const unsigned char b = p[0];
  length = 1;
  cp = b;
  if (b < 0x80) return b < 0x20 || b == 0x7F ? Shown::Byte : Shown::Plain;
  std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0 || n > left) return Shown::Byte;
  cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((p[k] & 0xC0) != 0x80) return Shown::Byte;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no characters.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return Shown::Byte;
  length = n;
  if (cp <= 0x9F) return Shown::CodePoint;  // C1
  if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
    return Shown::CodePoint;
  return Shown::Plain;
}

void AppendHex(std::string& out, std::uint32_t value, int digits) {
  static const char* const kHex = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 15];
}

}  // namespace

// Controls (C0, DEL, C1) shown as \xNN and the marks that reorder text as
// \uNNNN, bytes that are no UTF-8 as \xNN: one finding is always one line of
// text, read in the order written, and nothing from a file reaches the
// terminal as an escape sequence. `all` false: the controls only (a CSV
// cell, where a spreadsheet shows the rest as it stands). The text from `at`
// to the end of `out`, in place.
void VisibleInPlace(std::string& out, std::size_t at, bool all) {
  auto escaped = [all](Shown shown, char32_t cp) {
    return shown == Shown::Byte || (shown == Shown::CodePoint && (all || cp <= 0x9F));
  };
  const auto* p = reinterpret_cast<const unsigned char*>(out.data());
  std::size_t i = at, length = 0;
  char32_t cp = 0;
  while (i < out.size()) {
    // Japanese text is mostly bytes E3-E9: those and plain ASCII pass at once.
    const unsigned char b = p[i];
    if (b >= 0x20 && b < 0x7F) {
      ++i;
      continue;
    }
    // A three-byte character led by E3-EF (not ED, the surrogates' lead) is
    // none of the marks: kana and kanji pass without being decoded.
    if (b >= 0xE3 && b != 0xED && b <= 0xEF && i + 2 < out.size() && (p[i + 1] & 0xC0) == 0x80 &&
        (p[i + 2] & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    const Shown shown = Classify(p + i, out.size() - i, length, cp);
    if (escaped(shown, cp)) break;
    i += length;
  }
  if (i == out.size()) return;
  const std::string rest = out.substr(i);
  out.resize(i);
  const auto* r = reinterpret_cast<const unsigned char*>(rest.data());
  for (std::size_t k = 0; k < rest.size(); k += length) {
    const Shown shown = Classify(r + k, rest.size() - k, length, cp);
    if (!escaped(shown, cp)) {
      out.append(rest, k, length);
    } else if (shown == Shown::Byte || cp <= 0xFF) {
      out += "\\x";
      AppendHex(out, shown == Shown::Byte ? r[k] : cp, 2);
    } else {
      out += "\\u";
      AppendHex(out, cp, 4);
    }
  }
}

}  // namespace quillet
