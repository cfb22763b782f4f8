#pragma once
// CSV cells as spreadsheets read them safely: the check command's CSV and the
// problem list's export make their cells with the same rule. Inline: the
// check command makes a dozen cells for each of a file's findings.
#include <cstddef>
#include <string>
#include <string_view>

#include "text/visible.hpp"

namespace quillet {

// A CSV field, the text from `at` to the end of `out` (UTF-8), in place: its
// controls shown as \xNN (a spreadsheet shows ESC and BEL as they are, and a
// line end would part the row for many readers), then quoted when it holds a
// comma or a quote. A text from the file that a
// spreadsheet would take for a formula (=, +, -, @, tab, CR first) gets a
// leading apostrophe, as spreadsheet makers advise.
inline void CsvInPlace(std::string& out, std::size_t at, bool fromFile) {
  VisibleInPlace(out, at, false);
  const bool formula =
      fromFile && out.size() > at && std::string_view("=+-@\t\r").find(out[at]) != std::string_view::npos;
  const bool quoted = out.find_first_of(",\"\r\n", at) != std::string::npos;
  if (!formula && !quoted) return;
  const std::string cell = out.substr(at);
  out.resize(at);
  if (quoted) out += '"';
  if (formula) out += '\'';
  for (char c : cell) {
    if (quoted && c == '"') out += '"';
    out += c;
  }
  if (quoted) out += '"';
}

}  // namespace quillet
