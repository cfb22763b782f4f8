#pragma once
// One line of a claim file as kind and rest, and the rest cut into fields.
// Field numbers count the record kind as field 1, so the rest starts with field 2.
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct ClaimLine {
  std::string Kind;  // text before the first comma; empty for a line without a comma
  std::string Rest;  // text after the first comma
};

ClaimLine ParseClaimLine(std::string_view text);

// Fields of a claim line's rest, numbered from 2.
class ClaimFields {
 public:
  ClaimFields() = default;
  explicit ClaimFields(std::vector<std::string> fields) : fields_(std::move(fields)) {}
  // True when field `number` (2, 3, ...) exists.
  bool Has(int number) const { return number >= 2 && static_cast<std::size_t>(number - 2) < fields_.size(); }
  // The field's text, or the empty text when the line has no such field.
  const std::string& operator[](int number) const;
  // Number of the last field (1 when there is none).
  int Last() const { return static_cast<int>(fields_.size()) + 1; }
  const std::vector<std::string>& All() const { return fields_; }

 private:
  std::vector<std::string> fields_;
};

// Without takeLast only fields closed by a comma are returned; with it the text
// after the last comma is returned too, unless it is empty. No quoting: a comma
// always separates (no trail byte of a CP932 character equals the comma).
ClaimFields SplitClaimFields(std::string_view rest, bool takeLast);

// The same cut without copying, for whole-file passes: views of fields 2 ..
// count + 1 of `rest` go to out[0 .. count - 1]; a field the line lacks is
// empty. Returns the number of fields the line has (at most `count`).
int CutClaimFields(std::string_view rest, bool takeLast, std::string_view* out, int count);

}  // namespace quillet
