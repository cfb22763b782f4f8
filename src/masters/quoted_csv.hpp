#pragma once
// One line of the payers' master files: fields separated by commas, each in
// double quotes ("" inside stands for one quote); an unquoted field is taken
// as written. CP932 is safe to split by bytes here: neither the quote nor the
// comma is ever the second byte of a double-byte character.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// The fields of one line. A field is a view into the line, or into Unquoted
// for a field whose doubled quotes had to be made single: valid until the
// next split into the same QuotedFields or the line's end of life.
struct QuotedFields {
  std::vector<std::string_view> Fields;
  std::string Unquoted;
};

// Splits `line` (its line end removed) into `out`, reusing its room, up to
// `maxFields` fields: the rest of the line is not read (a master's later
// columns that no rule needs cost nothing). Returns 0, or the 1-based column
// of the field that cannot be read: a quote never closed, or text after a
// closing quote before the next comma.
std::int32_t SplitQuotedCsv(std::string_view line, QuotedFields& out,
                            std::size_t maxFields = std::numeric_limits<std::size_t>::max());

// The first fields of `line`, as many as `fields` holds room for, without
// copying: each views the text between its quotes, where a doubled quote stays
// doubled (the masters' columns read this way are codes, flags and dates).
// The rest of the line is not read: a master's columns past the last one
// wanted cost nothing. Sets `count` to the fields found (fewer on a short
// line) and returns 0, or the 1-based column that cannot be read, as above.
std::int32_t QuotedCsvPrefix(std::string_view line, std::span<std::string_view> fields, std::size_t& count);

}  // namespace quillet
