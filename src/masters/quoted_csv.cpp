#include "masters/quoted_csv.hpp"

namespace quillet {

std::int32_t SplitQuotedCsv(std::string_view line, std::vector<std::string>& fields) {
  std::size_t used = 0;
  std::size_t at = 0;
  for (;;) {
    if (used == fields.size()) fields.emplace_back();
    std::string& field = fields[used++];
    field.clear();
    const std::int32_t column = static_cast<std::int32_t>(used);
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        const std::size_t quote = line.find('"', at);
        if (quote == std::string_view::npos) {
          fields.resize(used);
          return column;  // never closed
        }
        field.append(line.substr(at, quote - at));
        at = quote + 1;
        if (at < line.size() && line[at] == '"') {  // a doubled quote
          field.push_back('"');
          ++at;
          continue;
        }
        break;
      }
      if (at < line.size() && line[at] != ',') {
        fields.resize(used);
        return column;  // text after the closing quote
      }
    } else {
      const std::size_t comma = line.find(',', at);
      const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
      field.assign(line.substr(at, end - at));
      at = end;
    }
    if (at >= line.size()) break;
    ++at;  // the comma
  }
  fields.resize(used);
  return 0;
}

}  // namespace quillet

#include <bit>
#include <cstring>

namespace quillet {
namespace {

// The first quote in [p, end), or end: eight bytes at a time (names are long,
// flags short, and a byte loop is slow on the one, a library call on the other).
const char* FindQuote(const char* p, const char* end) {
  // Most fields are a flag or a date: a byte loop finds their end soonest.
  for (const char* near = end - p > 10 ? p + 10 : end; p < near; ++p)
    if (*p == '"') return p;
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u, kQuotes = kOnes * '"';
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    const std::uint64_t x = word ^ kQuotes;  // a zero byte where a quote is
    const std::uint64_t zero = (x - kOnes) & ~x & kHighs;
    if (zero != 0) {
      // The lowest marked byte is the first quote (a borrow marks only bytes above a true zero).
      const int byte = std::countr_zero(zero) / 8;
      if constexpr (std::endian::native == std::endian::little) return p + byte;
      for (int i = 0; i < 8; ++i)
        if (p[i] == '"') return p + i;
    }
  }
  while (p < end && *p != '"') ++p;
  return p;
}

}  // namespace

std::int32_t QuotedCsvPrefix(std::string_view line, std::span<std::string_view> fields, std::size_t& count) {
  const char* p = line.data();
  const char* const end = p + line.size();
  count = 0;
  while (count < fields.size()) {
    const std::int32_t column = static_cast<std::int32_t>(count + 1);
    if (p < end && *p == '"') {
      const char* const start = ++p;
      for (;;) {
        p = FindQuote(p, end);
        if (p == end) return column;             // never closed
        if (p + 1 < end && p[1] == '"') {       // a doubled quote
          p += 2;
          continue;
        }
        break;
      }
      fields[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
      ++p;  // the closing quote
      if (p < end && *p != ',') return column;  // text after the closing quote
    } else {
      const char* const start = p;
      while (p < end && *p != ',') ++p;
      fields[count++] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
    if (p == end) break;
    ++p;  // the comma
  }
  return 0;
}

}  // namespace quillet
