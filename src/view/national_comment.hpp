#pragma once
// Comments whose master text comes from the national comment master: the
// code names a pattern that says how the line's text data joins the text.
#include <optional>
#include <string>
#include <string_view>

#include "masters/disease_master.hpp"

namespace quillet {

// The pattern of a national comment code ("8", two pattern digits, a
// six-digit serial), or 0 for a code of another form.
int NationalCommentPattern(std::string_view code);

// The comment by its national pattern, CP932:
//   30 text, then the text data as written;
//   40 the data's digits put into the text's embedding places (the master
//      row's positions, or else the runs of ideographic spaces, each filled
//      from its right);
//   42 text, then the number as written;
//   50 text, then the era date GYYMMDD as 令和02年03月06日;
//   51 text, then the time HHMM as 10時30分;
//   52 text, then the minutes without leading zeros and 分;
//   53 text, then the day and time DDHHMM as 05日10時30分;
//   80 text, then the era date of the data's first seven digits and, after an
//      ideographic space, the rest of the data.
// Digits may be full-width or ASCII. Nothing when the code is not national,
// the pattern is another one, the text holds an ASCII blank (a template of the
// records system's own), or the data is not of the form its pattern asks for.
std::optional<std::string> ComposeNationalComment(std::string_view code, const CommentEntry& entry,
                                                  std::string_view data);

}  // namespace quillet
