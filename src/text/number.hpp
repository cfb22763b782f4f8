#pragma once
// Number conversion of texts read from files. The strict forms raise
// ConversionError, whose message names the text as the clerk saw it; the
// lenient form takes leading digits only.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/error.hpp"

namespace quillet {

// The standard conversion error. what() is a CP932 text such as
// 'abc' は有効な整数値ではありません. The text is quoted with its control bytes
// made visible (\x00) and cut to a length a message box can show.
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
// A count as claim files write it: ASCII digits only, at most `maxDigits`
// (at most 18), the empty text as 0. False for anything else.
bool ReadCount(std::string_view text, std::size_t maxDigits, std::int64_t& value);

// A value that failed its conversion and where it stands.
struct BadValue {
  std::int64_t Line = 0;   // 1-based line of the file
  std::string Message;     // what() of the ConversionError
  std::int32_t Field = 0;  // 1-based field (column) of the line, 0 when not known
};

// The bad value as an error of the file named `sjisFile` (CP932).
FileError LocatedError(std::string sjisFile, const BadValue& bad);

// A conversion error of a pass that must stop at it, with the line it stands on.
class LocatedConversionError : public ConversionError {
 public:
  explicit LocatedConversionError(BadValue bad) : ConversionError(bad.Message), Bad(std::move(bad)) {}
  BadValue Bad;
};

// "jcsvs.uke 6行目: '2A' は有効な整数値ではありません" (CP932), from the file's name
// (CP932) and the bad value.
std::string LocatedMessage(std::string_view sjisFileName, const BadValue& bad);

// What the program says about the bad values of one file (CP932): the first
// ten as LocatedMessage, then one message with how many more there are.
std::vector<std::string> BadValueMessages(std::string_view sjisFileName, const std::vector<BadValue>& bad);

}  // namespace quillet
