// CO lines (and detail lines that continue as comments): the comment master's
// text for the code, with the line's text data put into it.
#include "app/form1.hpp"
#include "view/comment_text.hpp"

namespace quillet {

void Form1Model::ShowCommentLine(const ClaimRecord& f) {
  const int r = FDetailRowCount;
  EnsureDetailRow(r);
  auto cell = [&](int col) -> std::string& { return StringGrid1.Cell(col, r); };
  cell(0) = "CO";
  std::string code, data;
  // An empty field followed by a comma writes nothing.
  for (int k = 2; k <= f.Last() && k <= 5; ++k) {
    const std::string_view v = f[k];
    if (v.empty()) continue;
    if (k == 2 || k == 3)
      cell(k - 1) = v;
    else if (k == 4)
      code = v;
    else
      data = v;
  }
  ModifierLookup findModifier = [this](std::string_view modifier) -> const std::string* {
    return FDiseaseMaster ? FDiseaseMaster->FindModifierByCode(modifier) : nullptr;
  };
  ComposedComment c = ComposeCommentRow(FCommentMaster.get(), code, data, findModifier);
  // The row's mark comes from the check's findings.
  for (const std::string& listed : c.UncodedCodes) WriteNoCodeLine("CO", listed, CurrentEntry());
  cell(3) = c.Text;
  ++FDetailRowCount;
}

}  // namespace quillet
