/*
 * Rewrites the end of a string, from `at` on, as one CSV field, or leaves it alone when nothing
 * needs escaping.
 */
#include "text/csv.hpp"

#include <string_view>

namespace quillet {

void CsvInPlace(std::string& out, std::size_t at, bool fromFile) {
  const bool formula =
      fromFile && out.size() > at && std::string_view("=+-@\t\r").find(out[at]) != std::string_view::npos;
  const bool quoted = out.find_first_of(",\"\r\n", at) != std::string::npos;
  if (!formula && !quoted) return;
  const std::string cell = out.substr(at);
  out.resize(at);
  if (quoted) out += '"';
  // Goes inside the quotes: =A,1 from a file becomes "'=A,1".
  if (formula) out += '\'';
  for (char c : cell) {
    if (quoted && c == '"') out += '"';
    out += c;
  }
  if (quoted) out += '"';
}

}  // namespace quillet
