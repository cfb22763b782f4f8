#pragma once
// Year-months and dates of claim records. Current files write them in the
// Western calendar (YYYYMM, YYYYMMDD); older ones in the Japanese-era form
// (GYYMM, GYYMMDD; G 1 明治, 2 大正, 3 昭和, 4 平成, 5 令和).
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// A 5-digit era year-month becomes YYYYMM; any other text is returned unchanged.
std::string WesternYearMonth(std::string_view field);
// A 7-digit era date becomes YYYYMMDD; any other text is returned unchanged.
std::string WesternDate(std::string_view field);

// Characters 1-4, "年", 5-6, "月" (characters past the end are absent). CP932.
std::string FormatYearMonth(std::string_view t);
// A month held as a number (YYYYMM) as the notes show it: 2024/06; another
// number as written.
std::string SlashedMonth(std::int32_t yyyymm);
// Characters 1-4, "年", 5-6, "月", 7-8, "日". CP932.
std::string FormatDate(std::string_view t);

}  // namespace quillet
