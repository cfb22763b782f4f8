#include "text/error.hpp"

#include "text/cp932.hpp"

namespace quillet {

std::string Describe(const FileError& error) {
  static const std::string lineWord = ToSjis("行目");
  static const std::string fieldWord = ToSjis("項目");
  std::string out = error.File;
  if (error.Line > 0) out += " " + std::to_string(error.Line) + lineWord;
  if (error.Field > 0) out += " " + std::to_string(error.Field) + fieldWord;
  out += ": ";
  out += error.Text;
  return out;
}

}  // namespace quillet
