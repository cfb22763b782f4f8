#include "masters/quoted_csv.hpp"

#include <cstring>

namespace quillet {

namespace {

// The first `c` from `p` on, or `end`. The masters' fields are mostly one or
// two characters, where a call costs more than a look at each byte; their
// names are long, where memchr is many times faster.
inline const char* Next(const char* p, const char* end, char c) {
  for (int i = 0; i < 4; ++i, ++p)
    if (p == end || *p == c) return p;
  const void* found = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

std::int32_t SplitQuotedCsv(std::string_view line, QuotedFields& out, std::size_t maxFields) {
  std::vector<std::string_view>& fields = out.Fields;
  fields.clear();
  out.Unquoted.clear();
  // Unquoted text is never longer than the line: the views into it stay put.
  bool reserved = false;
  const char* p = line.data();
  const char* const end = p + line.size();
  for (;;) {
    const std::int32_t column = static_cast<std::int32_t>(fields.size() + 1);
    if (p < end && *p == '"') {
      const char* const start = ++p;
      p = Next(p, end, '"');
      if (p == end) return column;  // never closed
      if (p + 1 < end && p[1] == '"') {
        // A doubled quote: the field is copied with its quotes made single.
        if (!reserved) {
          out.Unquoted.reserve(line.size());
          reserved = true;
        }
        const std::size_t from = out.Unquoted.size();
        out.Unquoted.append(start, p);
        for (;;) {
          if (p + 1 < end && p[1] == '"') {
            out.Unquoted.push_back('"');
            const char* const piece = p += 2;
            p = Next(p, end, '"');
            if (p == end) return column;
            out.Unquoted.append(piece, p);
            continue;
          }
          break;
        }
        fields.emplace_back(out.Unquoted.data() + from, out.Unquoted.size() - from);
      } else {
        fields.emplace_back(start, static_cast<std::size_t>(p - start));
      }
      ++p;  // the closing quote
      if (p < end && *p != ',') return column;  // text after the closing quote
    } else {
      const char* const start = p;
      p = Next(p, end, ',');
      fields.emplace_back(start, static_cast<std::size_t>(p - start));
    }
    if (p >= end || fields.size() >= maxFields) break;
    ++p;  // the comma
  }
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
