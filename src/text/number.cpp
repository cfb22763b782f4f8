#include "text/number.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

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

}  // namespace

bool IsInteger(std::string_view text) {
  std::int32_t v = 0;
  return ParseInt(text, v);
}

std::int32_t StrToInt(std::string_view text) {
  std::int32_t v = 0;
  if (!ParseInt(text, v)) {
    static const std::string tail = ToSjis("' は有効な整数値ではありません");
    throw ConversionError("'" + std::string(text) + tail);
  }
  return v;
}

double StrToFloat(std::string_view text) {
  // Digits with at most one point, an optional sign and an optional exponent.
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
  if (digits == 0 || i != text.size()) {
    static const std::string tail = ToSjis("' は有効な浮動小数点値ではありません");
    throw ConversionError("'" + std::string(text) + tail);
  }
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

std::int32_t LeadingDigitsToInt(std::string_view text) {
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(v);
}

}  // namespace quillet
