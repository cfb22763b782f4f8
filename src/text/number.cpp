#include "text/number.hpp"

#include <cstdlib>
#include <limits>
#include <string>

#include "text/cp932.hpp"

namespace quillet {
namespace {

bool ParseInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return false;
  }
  if (negative) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max() || v < std::numeric_limits<std::int32_t>::min())
    return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// The text as the message quotes it: control bytes as \xNN (a NUL would end
// the message), and no more than a message box can show. The limit counts what
// is shown, escapes included, so that a text of control bytes stays within it.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kMaxShown = 120;
  static const std::string ellipsis = ToSjis("…");
  std::string out = "'";
  std::size_t shown = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    // No trail byte of a two-byte character is this low, so none is split.
    const bool control = b < 0x20 || b == 0x7F;
    // A lead byte keeps its trail only when that is a trail byte (0x40 and up,
    // not 0x7F): a control byte after a lead byte is escaped on its own.
    const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    const std::size_t bytes = !control && IsSjisLeadByte(b) && next >= 0x40 && next != 0x7F ? 2 : 1;
    const std::size_t width = control ? 4 : bytes;
    if (shown + width > kMaxShown) break;
    if (control) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0x0F];
    } else {
      out.append(text.substr(i, bytes));
    }
    shown += width;
    i += bytes;
  }
  if (i < text.size()) out += ellipsis;
  return out + "'";
}

// Digits with at most one point, an optional sign and an optional exponent.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++digits;
  }
  if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    std::size_t expDigits = 0;
    for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) ++expDigits;
    if (expDigits > 0) i = j;
  }
  return digits > 0 && i == text.size();
}

double DecimalValue(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

}  // namespace

namespace number_detail {

FileError NotAnInteger(std::string_view text, const Place& at) {
  static const std::string tail = ToSjis(" は有効な整数値ではありません");
  return ErrorAt(at, Quoted(text) + tail);
}

FileError NotADecimal(std::string_view text, const Place& at) {
  static const std::string tail = ToSjis(" は有効な浮動小数点値ではありません");
  return ErrorAt(at, Quoted(text) + tail);
}

}  // namespace number_detail

std::optional<std::int32_t> ReadInt(std::string_view text) {
  std::int32_t v = 0;
  if (!ParseInt(text, v)) return std::nullopt;
  return v;
}

std::optional<double> ReadDecimal(std::string_view text) {
  if (!IsDecimal(text)) return std::nullopt;
  return DecimalValue(text);
}

std::int32_t LeadingDigits(std::string_view text) {
  std::int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace quillet
