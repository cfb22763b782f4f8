#pragma once
// CP932 (Shift-JIS, Windows code page 932) byte strings and their conversion to
// and from Unicode. Every text inside the core stays CP932; conversion happens
// only at the screen, in command-line output and for file-system paths.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// A CP932 byte string. Positions inside it are byte offsets.
using SjisString = std::string;

// True for a byte that starts a two-byte CP932 character.
constexpr bool IsSjisLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Appends the CP932 text without its ASCII and ideographic blanks, character by
// character: "山田　太郎" and "山田太郎" are one name.
void AppendWithoutBlanks(std::string& out, std::string_view sjis);
inline std::string WithoutBlanks(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size());
  AppendWithoutBlanks(out, sjis);
  return out;
}

// True for a byte that can stand second in a two-byte CP932 character.
constexpr bool IsSjisTrailByte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// CP932 -> UTF-8 (Microsoft's table), alike on every system. A byte sequence
// that CP932 does not define becomes U+FFFD; a lead byte without a trail byte
// after it is one U+FFFD and the byte after it (a comma, a quote, a line end)
// is kept.
std::string ToUtf8(std::string_view sjis);
// The same, appended to `out`.
void AppendUtf8(std::string& out, std::string_view sjis);

// UTF-8 -> CP932, character by character, alike on every system. A character
// that CP932 cannot hold becomes one "?", and so does a broken UTF-8 sequence,
// whose next byte is then read as the start of a character. The JIS look-alikes
// 〜 ‖ − — ¢ £ ¬ become ～ ∥ － ― ￠ ￡ ￢; nothing non-ASCII becomes ASCII (¥ and ‾ are "?").
SjisString ToSjis(std::string_view utf8);

// A fixed text (a UTF-8 literal) in CP932, converted once where it stands:
// the notes of the checks repeat their words for every finding.
#define QUILLET_SJIS(utf8) ([]() -> const std::string& { static const std::string s = ToSjis(utf8); return s; }())

// Character-aware search: the byte offset of the first occurrence of `needle`
// in `text` at or after `from` that starts on a character boundary, or npos.
// A match never starts on the second byte of a two-byte character.
std::size_t FindChars(std::string_view text, std::string_view needle, std::size_t from = 0);

inline bool ContainsChars(std::string_view text, std::string_view needle) {
  return FindChars(text, needle) != std::string_view::npos;
}

// The longest start of `text` of at most `maxBytes` bytes that ends on a
// character boundary (a two-byte character is never cut).
std::string_view CutChars(std::string_view text, std::size_t maxBytes);

// The first `characters` characters of `text`, read as ToUtf8 reads them (each
// gives one Unicode character): cutting a text before converting it costs its
// kept part only, however long the text.
std::string_view FirstChars(std::string_view text, std::size_t characters);

// Removes every CR and LF byte, wherever it stands.
std::string RemoveLineEnds(std::string_view text);

}  // namespace quillet
