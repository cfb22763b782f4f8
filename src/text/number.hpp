#pragma once
// Number conversion of texts read from files. The strict forms raise
// ConversionError, whose message names the text as the clerk saw it; the
// lenient form takes leading digits only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillet {

// The standard conversion error. what() is a CP932 text such as
// 'abc' は有効な整数値ではありません.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& sjisMessage) : std::runtime_error(sjisMessage) {}
};

// Decimal integer (optional sign, digits; 32-bit range). Throws ConversionError.
std::int32_t StrToInt(std::string_view text);
// Decimal number with an optional fraction. Throws ConversionError.
double StrToFloat(std::string_view text);
// Leading decimal digits only; no digit gives 0.
std::int32_t LeadingDigitsToInt(std::string_view text);
// True when StrToInt would succeed.
bool IsInteger(std::string_view text);

}  // namespace quillet
