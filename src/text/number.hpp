#pragma once
// Numbers read from the texts of files: every digit rule of the program is
// here, one reader per kind of number.
//
//   ReadInt(text)          An integer as codes and counts are written in the
//                          masters and in claim lines: an optional + or -, then
//                          ASCII digits, within 32 bits ("0061" is 61).
//   ReadDecimal(text)      A number with an optional fraction and exponent
//                          (yak.csv's values, IY quantities).
//   ReadCount(text, max)   A count as claim files write it: ASCII digits only,
//                          no sign, at most `max` digits (at most 18); the
//                          empty text is 0.
//   IsPlainDigits(text)    At least one character, all ASCII digits: the form
//                          of codes and dates, whatever their length.
//   LeadingDigits(text)    The digits the text starts with (none: 0), for
//                          texts whose form is already known.
//
// ReadInt and ReadDecimal come in two forms. Without a place they tell the
// value or that there is none, for texts whose badness is no error. With the
// place of the text they give the value or the error about it, whose text
// quotes the text as the clerk sees it ('abc' は有効な整数値ではありません,
// CP932): control bytes made visible (\x00), cut to a length a message box
// can show.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "text/error.hpp"

namespace quillet {

std::optional<std::int32_t> ReadInt(std::string_view text);
Result<std::int32_t> ReadInt(std::string_view text, const Place& at);

std::optional<double> ReadDecimal(std::string_view text);
Result<double> ReadDecimal(std::string_view text, const Place& at);

std::optional<std::int64_t> ReadCount(std::string_view text, std::size_t maxDigits);

bool IsPlainDigits(std::string_view text);

std::int32_t LeadingDigits(std::string_view text);

}  // namespace quillet
