#pragma once
// CSV cells as spreadsheets read them safely: the check command's CSV and the
// problem list's export make their cells with the same rule.
#include <cstddef>
#include <string>

namespace quillet {

// A CSV field, the text from `at` to the end of `out`, in place: quoted when
// it holds a comma, a quote or a line end. A text from the file that a
// spreadsheet would take for a formula (=, +, -, @, tab, CR first) gets a
// leading apostrophe, as spreadsheet makers advise.
void CsvInPlace(std::string& out, std::size_t at, bool fromFile);

}  // namespace quillet
