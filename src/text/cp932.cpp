#include "text/cp932.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace quillet {
namespace {

#ifdef _WIN32
// Code page 932 fills the bytes glibc rejects (80, A0, FD-FF) with U+0080 and
// private-use characters, and an undefined pair with "・" (U+30FB): decode one
// character at a time and treat those as invalid, as on other systems.
std::string SjisCharToUtf8(std::string_view sjisChar) {
  unsigned char b = static_cast<unsigned char>(sjisChar[0]);
  if (sjisChar.size() == 1 && (b == 0x80 || b == 0xA0 || b >= 0xFD)) return {};
  wchar_t wide[2];
  int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, sjisChar.data(), static_cast<int>(sjisChar.size()), wide, 2);
  if (n <= 0) return {};
  char utf8[8];
  int m = WideCharToMultiByte(CP_UTF8, 0, wide, n, utf8, static_cast<int>(sizeof utf8), nullptr, nullptr);
  return std::string(utf8, static_cast<std::size_t>(m > 0 ? m : 0));
}

// One code point as CP932 bytes without best-fit look-alikes; empty when code page 932 lacks it.
std::string CodePointToSjisBytes(char32_t cp) {
  wchar_t wide[2];
  int n = 1;
  if (cp >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    n = 2;
  } else {
    wide[0] = static_cast<wchar_t>(cp);
  }
  char out[4];
  BOOL usedDefault = FALSE;
  int m = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, n, out, static_cast<int>(sizeof out), nullptr, &usedDefault);
  if (m <= 0 || usedDefault) return {};
  return std::string(out, static_cast<std::size_t>(m));
}
#else
// glibc's "CP932" is Microsoft's table; "SHIFT_JIS" would map ～ − ‖ ¬ differently
// and reject NEC and IBM extensions (①, ㈱, 髙).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an invalid or unconvertible sequence skips `skip` input
  // bytes (a whole character where it can) and writes `replacement`.
  std::string Run(std::string_view in, std::string_view replacement, bool sjisInput) {
    std::string out;
    out.reserve(in.size() * 2 + 4);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace one character and go on.
        std::size_t skip = 1;
        if (sjisInput) {
          // An undefined pair goes whole; a lead byte whose next byte cannot
          // be a trail byte goes alone, so that the next byte is kept.
          if (IsSjisLeadByte(static_cast<unsigned char>(src[0])) && srcLeft >= 2 &&
              IsSjisTrailByte(static_cast<unsigned char>(src[1])))
            skip = 2;
        } else {
          unsigned char b = static_cast<unsigned char>(*src);
          skip = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
          if (skip > srcLeft) skip = srcLeft;
        }
        src += skip;
        srcLeft -= skip;
        out.append(replacement);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

// One of each for every thread: a conversion descriptor holds the state of
// the conversion under way, and the checking threads convert at once.
Converter& SjisToUtf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& Utf8ToSjis() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

std::string CodePointToSjisBytes(char32_t cp) {
  char utf8[4];
  std::size_t n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  for (std::size_t k = n - 1; k > 0; --k, cp >>= 6) utf8[k] = static_cast<char>(0x80 | (cp & 0x3F));
  utf8[0] = static_cast<char>((n == 2 ? 0xC0 : n == 3 ? 0xE0 : 0xF0) | cp);
  return Utf8ToSjis().Run(std::string_view(utf8, n), "", false);
}
#endif

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// Decodes the UTF-8 character at `i` and moves past it. A broken sequence
// gives kBadUtf8 and moves past its valid start only (at least one byte), so
// the byte that broke it is read again as the start of the next character.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (b < 0x80) {
    ++i;
    return b;
  }
  if (b >= 0xC2 && b <= 0xDF) length = 2, cp = b & 0x1Fu;
  else if (b >= 0xE0 && b <= 0xEF) length = 3, cp = b & 0x0Fu;
  else if (b >= 0xF0 && b <= 0xF4) length = 4, cp = b & 0x07u;
  else {
    ++i;
    return kBadUtf8;
  }
  std::size_t k = 1;
  for (; k < length && i + k < s.size(); ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    // The second byte also rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (k == 1 && b == 0xE0) low = 0xA0;
    if (k == 1 && b == 0xED) high = 0x9F;
    if (k == 1 && b == 0xF0) low = 0x90;
    if (k == 1 && b == 0xF4) high = 0x8F;
    if (c < low || c > high) break;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  i += k;
  return k == length ? cp : kBadUtf8;
}

// Characters that CP932 holds under another code point (the JIS mapping used
// on Linux and macOS): they become the same JIS character.
struct OneWayMapping {
  char32_t From;
  const char* Sjis;
};
constexpr OneWayMapping kOneWayMappings[] = {
    {0x00A2, "\x81\x91"},  // ¢ -> ￠
    {0x00A3, "\x81\x92"},  // £ -> ￡
    {0x00AC, "\x81\xCA"},  // ¬ -> ￢
    {0x2014, "\x81\x5C"},  // — -> ―
    {0x2016, "\x81\x61"},  // ‖ -> ∥
    {0x2212, "\x81\x7C"},  // − -> －
    {0x301C, "\x81\x60"},  // 〜 -> ～
};

std::string CodePointToSjis(char32_t cp) {
  if (cp == kBadUtf8) return "?";
  for (const OneWayMapping& m : kOneWayMappings)
    if (m.From == cp) return m.Sjis;
  std::string bytes = CodePointToSjisBytes(cp);
  // No look-alike in ASCII: ¥ would become a backslash (a path separator), ‾ a tilde.
  if (bytes.empty() || static_cast<unsigned char>(bytes[0]) < 0x80) return "?";
  return bytes;
}

// CP932 -> UTF-8 a character at a time from a table, made once from the
// system's own conversion: the check converts every text of every finding,
// on several threads at once.
struct Utf8Char {
  char Bytes[3] = {};
  std::uint8_t Size = 0;
};
constexpr Utf8Char kReplacement{{'\xEF', '\xBF', '\xBD'}, 3};

struct DecodeTable {
  // Lead bytes 81-9F and E0-FC, one row of every second byte each.
  static std::size_t PairIndex(unsigned char lead, unsigned char trail) {
    return static_cast<std::size_t>(lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31) * 256 + trail;
  }
  Utf8Char Single[256];
  Utf8Char Pairs[60 * 256];
};

Utf8Char TableEntry(std::string_view sjisChar) {
#ifdef _WIN32
  const std::string utf8 = SjisCharToUtf8(sjisChar);
#else
  const std::string utf8 = SjisToUtf8().Run(sjisChar, "", true);
#endif
  // Every CP932 character is one in the Basic Multilingual Plane: three bytes at most.
  if (utf8.empty() || utf8.size() > 3) return kReplacement;
  Utf8Char c;
  for (std::size_t k = 0; k < utf8.size(); ++k) c.Bytes[k] = utf8[k];
  c.Size = static_cast<std::uint8_t>(utf8.size());
  return c;
}

const DecodeTable& Decoding() {
  static const std::unique_ptr<DecodeTable> table = [] {
    auto t = std::make_unique<DecodeTable>();
    for (int b = 0; b < 256; ++b) {
      const char one = static_cast<char>(b);
      t->Single[b] = IsSjisLeadByte(static_cast<unsigned char>(b)) ? kReplacement : TableEntry(std::string_view(&one, 1));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsSjisLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0; trail < 256; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        Utf8Char& entry = t->Pairs[DecodeTable::PairIndex(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail))];
        entry = IsSjisTrailByte(static_cast<unsigned char>(trail)) ? TableEntry(std::string_view(pair, 2)) : kReplacement;
      }
    }
    return t;
  }();
  return *table;
}

}  // namespace

void AppendUtf8(std::string& out, std::string_view sjis) {
  if (IsAscii(sjis)) {
    out.append(sjis);
    return;
  }
  const DecodeTable& table = Decoding();
  const auto* p = reinterpret_cast<const unsigned char*>(sjis.data());
  const std::size_t n = sjis.size();
  // Written in place, a whole table entry at a time (its size byte is
  // written over by the next character or cut off): no byte gives more than
  // three, and one more makes room for the last entry's size byte.
  static_assert(sizeof(Utf8Char) == 4);
  const std::size_t start = out.size();
  out.resize(start + 3 * n + 1);
  char* w = out.data() + start;
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    const Utf8Char* c;
    if (IsSjisLeadByte(b) && i + 1 < n && IsSjisTrailByte(p[i + 1])) {
      c = &table.Pairs[DecodeTable::PairIndex(b, p[i + 1])];
      i += 2;
    } else {
      // A lead byte without a trail byte after it is one bad character.
      c = IsSjisLeadByte(b) ? &kReplacement : &table.Single[b];
      ++i;
    }
    std::memcpy(w, c, sizeof(Utf8Char));
    w += c->Size;
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
}

std::string ToUtf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  AppendUtf8(out, sjis);
  return out;
}

SjisString ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  SjisString out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80) out.push_back(static_cast<char>(cp));
    else out += CodePointToSjis(cp);
  }
  return out;
}

std::size_t FindChars(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    if (i >= from && text.compare(i, needle.size(), needle) == 0) return i;
    i += (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return std::string_view::npos;
}

std::string_view CutChars(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t step = (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  return text.substr(0, i);
}

std::string_view FirstChars(std::string_view text, std::size_t characters) {
  if (text.size() <= characters) return text;  // no more characters than bytes
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  for (std::size_t n = 0; n < characters && i < text.size(); ++n)
    i += (IsSjisLeadByte(p[i]) && i + 1 < text.size() && IsSjisTrailByte(p[i + 1])) ? 2 : 1;
  return text.substr(0, i);
}

std::string RemoveLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

void AppendWithoutBlanks(std::string& out, std::string_view sjis) {
  for (std::size_t i = 0; i < sjis.size();) {
    const std::size_t n = IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    const std::string_view c = sjis.substr(i, n);
    if (c != " " && c != "\x81\x40") out += c;
    i += n;
  }
}

}  // namespace quillet
