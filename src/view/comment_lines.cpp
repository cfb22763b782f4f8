// CO lines (and detail lines that continue as comments): the comment master's
// template filled with the line's text data.
#include "app/form1.hpp"
#include "text/cp932.hpp"
#include "view/comment_text.hpp"

namespace quillet {

void Form1Model::ShowCommentLine(const ClaimFields& f) {
  const int r = FDetailRowCount;
  EnsureDetailRow(r);
  auto cell = [&](int col) -> std::string& { return StringGrid1.Cell(col, r); };
  auto mark = [&]() -> std::int32_t& { return FDetailRowMarks[static_cast<std::size_t>(r)]; };
  static const std::string bodySite = ToSjis("部位");
  cell(0) = "CO";
  CommentTemplate tpl;
  std::string masterText;  // what column 3 shows when the line has no text data
  bool composed = false;
  ModifierLookup findModifier = [this](std::string_view code) -> const std::string* {
    return FDiseaseMaster ? FDiseaseMaster->FindModifierByCode(code) : nullptr;
  };
  for (int k = 2; k <= f.Last() && k <= 5; ++k) {
    const std::string& v = f[k];
    if (v.empty()) continue;
    if (k == 2 || k == 3) {
      cell(k - 1) = v;
    } else if (k == 4) {
      tpl = CommentTemplate{};
      if (v == "890000001") {
        tpl.Head = bodySite;
        masterText.clear();
        continue;
      }
      const std::string* text = FCommentMaster ? FCommentMaster->FindCommentByCode(v) : nullptr;
      if (!text) {
        mark() = MarkUncoded;
        WriteNoCodeLine("CO", v, CurrentEntry());
      }
      masterText = text ? *text : v;
      tpl = SplitCommentTemplate(masterText);
    } else {
      ComposedComment c = ComposeComment(tpl, v, findModifier);
      if (c.Uncoded) mark() = MarkUncoded;
      for (const std::string& code : c.UncodedCodes) WriteNoCodeLine("CO", code, CurrentEntry());
      cell(3) = c.Text;
      composed = true;
    }
  }
  // Without text data the clerk still sees what the comment says.
  if (!composed) cell(3) = masterText;
  ++FDetailRowCount;
}

}  // namespace quillet
