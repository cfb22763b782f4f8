// CO lines (and detail lines that continue as comments): the text the check
// composed from the comment master and the line's text data.
#include <utility>

#include "app/receipt_renderer.hpp"

namespace quillet {

void ReceiptRenderer::ShowCommentLine(const ClaimRecord& f, int row, std::int64_t line, bool continuation) {
  const int r = row;
  EnsureDetailRow(r);
  auto cell = [&](int col) -> std::string& { return out_.DetailGrid.Cell(col, r); };
  cell(detail_column::Kind) = "CO";
  // An empty field writes nothing.
  for (const auto& [field, column] :
       {std::pair{co::Category, detail_column::Category}, std::pair{co::Payer, detail_column::Payer}})
    if (f.Has(field) && !f[field].empty()) cell(column) = f[field];
  // Composed once, by the check, which also marks the row.
  if (const ComposedComment* c = in_.Judgement.CommentOf(line, continuation)) {
    for (const std::string& listed : c->UncodedCodes) NoteUncoded("CO", listed);
    cell(detail_column::Name) = c->Text;
  }
  out_.DetailRowCount = r + 1;
}

}  // namespace quillet
