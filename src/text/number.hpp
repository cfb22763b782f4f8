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

namespace number_detail {
// The errors of the readers' located forms, made only for a text that is bad.
FileError NotAnInteger(std::string_view text, const Place& at);
FileError NotADecimal(std::string_view text, const Place& at);
}  // namespace number_detail

std::optional<std::int32_t> ReadInt(std::string_view text);
// Inline, so that a good value costs a loader or a pass no error-shaped result.
inline Result<std::int32_t> ReadInt(std::string_view text, const Place& at) {
  if (const std::optional<std::int32_t> value = ReadInt(text)) return *value;
  return number_detail::NotAnInteger(text, at);
}

std::optional<double> ReadDecimal(std::string_view text);
inline Result<double> ReadDecimal(std::string_view text, const Place& at) {
  if (const std::optional<double> value = ReadDecimal(text)) return *value;
  return number_detail::NotADecimal(text, at);
}

// Inline: the whole-file check reads every point, count and day field.
inline std::optional<std::int64_t> ReadCount(std::string_view text, std::size_t maxDigits) {
  if (text.size() > (maxDigits < 18 ? maxDigits : 18)) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

inline bool IsPlainDigits(std::string_view text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return !text.empty();
}

std::int32_t LeadingDigits(std::string_view text);

}  // namespace quillet
