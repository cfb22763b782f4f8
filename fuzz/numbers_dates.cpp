// Number conversion (strict and lenient) and the era/Western dates of the view.
#include <cerrno>
#include <cstring>
#include <limits>

#include "fuzz_support.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"
#include "view/unit_names.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  // Reference: optional sign, 1-19 digits, in the 32-bit range.
  bool valid = false;
  long long reference = 0;
  {
    std::size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    std::size_t digits = 0;
    while (i + digits < text.size() && text[i + digits] >= '0' && text[i + digits] <= '9') ++digits;
    if (digits > 0 && i + digits == text.size()) {
      std::string copy(text);
      errno = 0;
      reference = std::strtoll(copy.c_str(), nullptr, 10);
      valid = errno == 0 && reference >= std::numeric_limits<std::int32_t>::min() &&
              reference <= std::numeric_limits<std::int32_t>::max();
    }
  }
  FUZZ_CHECK(IsInteger(text) == valid);
  try {
    const std::int32_t v = StrToInt(text);
    FUZZ_CHECK(valid && v == reference);
  } catch (const ConversionError& e) {
    FUZZ_CHECK(!valid);
    // The message holds no NUL and no control byte.
    for (const char* p = e.what(); *p; ++p) FUZZ_CHECK(static_cast<unsigned char>(*p) >= 0x20);
    FUZZ_CHECK(std::strlen(e.what()) < 400);
  }
  try {
    StrToFloat(text);
  } catch (const ConversionError&) {
    FUZZ_CHECK(!valid);
  }
  FUZZ_CHECK(LeadingDigitsToInt(text) >= 0);
  FormatYearMonth(WesternYearMonth(text));
  FormatDate(WesternDate(text));
  FormatYearMonth(text);
  FormatDate(text);
  UnitName(valid ? static_cast<int>(reference) : static_cast<int>(size));
  return 0;
}
