#pragma once
// One line of the payers' master files: fields separated by commas, each in
// double quotes ("" inside stands for one quote); an unquoted field is taken
// as written. CP932 is safe to split by bytes here: neither the quote nor the
// comma is ever the second byte of a double-byte character.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Splits `line` (its line end removed) into `fields`, reusing their room.
// Returns 0, or the 1-based column of the field that cannot be read: a quote
// never closed, or text after a closing quote before the next comma.
std::int32_t SplitQuotedCsv(std::string_view line, std::vector<std::string>& fields);

// The first fields of `line`, as many as `fields` holds room for, without
// copying: each views the text between its quotes, where a doubled quote stays
// doubled (the masters' columns read this way are codes, flags and dates).
// The rest of the line is not read: a master's columns past the last one
// wanted cost nothing. Sets `count` to the fields found (fewer on a short
// line) and returns 0, or the 1-based column that cannot be read, as above.
std::int32_t QuotedCsvPrefix(std::string_view line, std::span<std::string_view> fields, std::size_t& count);

}  // namespace quillet
