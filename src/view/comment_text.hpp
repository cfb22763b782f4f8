#pragma once
// Comment rows of the detail grid: the comment master's template text cut into a
// head and parts, and the line's text data put into it.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "masters/disease_master.hpp"

namespace quillet {

// A comment master text cut at its blanks. All texts CP932.
struct CommentTemplate {
  std::string Head;
  std::array<std::string, 3> Parts;
  int L = 0;  // number of parts
};

// Cuts a master text at its first blank (ASCII, else ideographic) into the
// head, and the rest into up to three parts.
CommentTemplate SplitCommentTemplate(std::string_view masterText);

// Looks a 4-character modifier code up; nullptr when the master lacks it.
using ModifierLookup = std::function<const std::string*(std::string_view code)>;

struct ComposedComment {
  std::string Text;      // column 3 of the comment row
  bool Uncoded = false;  // a body-site code was not found (or body-site data was empty): the row is marked 1
  // Codes to write to the uncoded-items list (kind CO), in order.
  std::vector<std::string> UncodedCodes;
};

// Composes the text for column 3 from the line's text data. May change the
// template: a "注記" text empties the head and sets L = 0, body-site data sets L = 0.
ComposedComment ComposeComment(CommentTemplate& tpl, std::string_view data, const ModifierLookup& findModifier);

// Everything a comment row shows for a comment code and its text data (empty:
// the line has none), wherever a comment is shown: the body-site comment
// (890000001), the national patterns of a national code whose data has their
// form, and otherwise the master text cut into a template and filled. Without
// text data the master text itself. A code the master lacks (master nullptr:
// none loaded) is marked, listed first and stands for its own text; an empty
// code is neither looked up nor listed.
ComposedComment ComposeCommentRow(const CommentMaster* master, std::string_view code, std::string_view data,
                                  const ModifierLookup& findModifier);

}  // namespace quillet
