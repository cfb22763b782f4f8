// The indication lookup: what a marked detail row means, said in the status
// line and its tip on a click, and in a box only when the clerk asks (i).
#include "app/form1.hpp"
#include "check/receipt_check.hpp"
#include "text/cp932.hpp"

namespace quillet {

void Form1Model::ClickDetailRow() {
  // The row's note goes to the status line (and its tip): no box to close.
  noteGrid_ = WindowGrid::Detail;
}

void Form1Model::ExplainDetailRow() {
  noteGrid_ = WindowGrid::Detail;
  const int r = cells_.DetailGrid.Row;
  if (r < 0 || static_cast<std::size_t>(r) >= cells_.DetailNotes.size()) return;
  // The note as the status line has it: for a drug, this receipt's diseases
  // it is judged against, composed with the findings.
  if (const std::string& note = cells_.DetailNotes[static_cast<std::size_t>(r)]; !note.empty()) dialogs_.ShowMessage(note);
}

}  // namespace quillet
