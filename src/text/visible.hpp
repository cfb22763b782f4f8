#pragma once
// Texts of files made safe to show: what a terminal or a viewer would act on
// rather than show never reaches it as it stands.
#include <cstddef>
#include <string>

namespace quillet {

// In UTF-8 text from `at` to the end of `out`, in place: every Unicode
// control (C0, DEL, C1 such as U+009B, a terminal's CSI) shown as \xNN, the
// marks that reorder text (bidirectional embeddings, overrides and isolates,
// the directional marks, U+061C) and the line and paragraph separators as
// \uNNNN, bytes that are no UTF-8 as \xNN: one finding is always one line,
// read in the order written. `all` false: the controls and bad bytes only (a
// CSV cell, where a spreadsheet shows the rest as it stands).
void VisibleInPlace(std::string& out, std::size_t at, bool all = true);

}  // namespace quillet
