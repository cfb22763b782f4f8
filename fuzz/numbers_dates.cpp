// Number conversion (strict and lenient) and the era/Western dates of the view.
#include <cerrno>
#include <limits>
#include <optional>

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
  const std::optional<std::int32_t> tested = ReadInt(text);
  FUZZ_CHECK(tested.has_value() == valid);
  const Result<std::int32_t> read = ReadInt(text, {"f.csv", 1, 1});
  FUZZ_CHECK(read.Ok() == valid);
  if (read) {
    FUZZ_CHECK(read.Value() == reference && *tested == reference);
  } else {
    // The message holds no NUL and no control byte.
    for (const char c : read.Error().Text) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
    FUZZ_CHECK(read.Error().Text.size() < 400);
  }
  // Every integer is a decimal number too.
  FUZZ_CHECK(ReadDecimal(text, {"f.csv", 1, 1}).Ok() == ReadDecimal(text).has_value());
  if (valid) FUZZ_CHECK(ReadDecimal(text).has_value());
  FUZZ_CHECK(LeadingDigits(text) >= 0);
  // A count is an integer without a sign (the empty text aside).
  if (const std::optional<std::int64_t> count = ReadCount(text, 9); count && !text.empty())
    FUZZ_CHECK(valid && *count == reference);
  FormatYearMonth(WesternYearMonth(text));
  FormatDate(WesternDate(text));
  FormatYearMonth(text);
  FormatDate(text);
  UnitName(valid ? static_cast<int>(reference) : static_cast<int>(size));
  return 0;
}
