#include "text/cp932.hpp"

#include <cerrno>
#include <mutex>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace quillet {
namespace {

#ifdef _WIN32
std::wstring Widen(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}
std::string Narrow(const std::wstring& text, UINT codePage) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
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
    std::lock_guard<std::mutex> lock(mutex_);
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
  std::mutex mutex_;
};

Converter& SjisToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& Utf8ToSjis() {
  static Converter c("CP932", "UTF-8");
  return c;
}
#endif

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::string ToUtf8(std::string_view sjis) {
  if (IsAscii(sjis)) return std::string(sjis);
#ifdef _WIN32
  return Narrow(Widen(sjis, 932), CP_UTF8);
#else
  return SjisToUtf8().Run(sjis, "\xEF\xBF\xBD", true);
#endif
}

SjisString ToSjis(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
#ifdef _WIN32
  return Narrow(Widen(utf8, CP_UTF8), 932);
#else
  return Utf8ToSjis().Run(utf8, "?", false);
#endif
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

std::string RemoveLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace quillet
