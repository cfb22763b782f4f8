#include "view/dates.hpp"

#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// First Western year of each era, by era digit 1-5.
constexpr int kEraStart[] = {0, 1868, 1912, 1926, 1989, 2019};

bool EraYear(std::string_view field, std::size_t length, std::string& out) {
  if (field.size() != length || !IsPlainDigits(field)) return false;
  int era = field[0] - '0';
  if (era < 1 || era > 5) return false;
  int year = kEraStart[era] + (field[1] - '0') * 10 + (field[2] - '0') - 1;
  out = std::to_string(year) + std::string(field.substr(3));
  return true;
}

std::string Chars(std::string_view t, std::size_t from, std::size_t count) {
  return from < t.size() ? std::string(t.substr(from, count)) : std::string();
}

}  // namespace

std::string WesternYearMonth(std::string_view field) {
  std::string out;
  return EraYear(field, 5, out) ? out : std::string(field);
}

std::string WesternDate(std::string_view field) {
  std::string out;
  return EraYear(field, 7, out) ? out : std::string(field);
}

std::string FormatYearMonth(std::string_view t) {
  static const std::string year = ToSjis("年"), month = ToSjis("月");
  return Chars(t, 0, 4) + year + Chars(t, 4, 2) + month;
}

std::string FormatDate(std::string_view t) {
  static const std::string day = ToSjis("日");
  return FormatYearMonth(t) + Chars(t, 6, 2) + day;
}

std::string SlashedMonth(std::int32_t yyyymm) {
  const std::string m = std::to_string(yyyymm);
  return m.size() == 6 ? m.substr(0, 4) + "/" + m.substr(4, 2) : m;
}

}  // namespace quillet
