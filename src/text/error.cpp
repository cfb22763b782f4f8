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

FileError ErrorAt(const Place& at, std::string text) {
  return {std::string(at.File), at.Line, at.Field, std::move(text)};
}

std::string LocatedMessage(std::string_view sjisFileName, const FileError& bad) {
  static const std::string lineWord = ToSjis("行目: ");
  return std::string(sjisFileName) + " " + std::to_string(bad.Line) + lineWord + bad.Text;
}

std::vector<std::string> BadValueMessages(std::string_view sjisFileName, const std::vector<FileError>& bad) {
  constexpr std::size_t kShown = 10;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < bad.size() && i < kShown; ++i) out.push_back(LocatedMessage(sjisFileName, bad[i]));
  if (bad.size() > kShown)
    out.push_back(std::string(sjisFileName) + ToSjis(": ほかに" + std::to_string(bad.size() - kShown) + "件の不正な値があります"));
  return out;
}

}  // namespace quillet
