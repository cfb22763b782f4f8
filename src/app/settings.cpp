// The settings file kvz.ini, shared with the clinic's records system.
#include "app/form1.hpp"
#include "text/cp932.hpp"

namespace quillet {

bool Form1Model::ReadSettings() {
  LineReader file;
  if (!file.Open(Resolve("kvz.ini"))) return false;
  static const std::string wpathKey = "wpath=";
  static const std::string editorKey = "editor=";
  TextLine line;
  while (file.ReadLine(line)) {
    const std::string& text = line.Text;  // CR and LF already removed
    std::size_t w = text.find(wpathKey);
    if (w != std::string::npos) {
      std::size_t start = w + wpathKey.size();
      std::size_t comma = text.find(',');
      // A comma before the key leaves the value empty.
      FWorkPath = (comma == std::string::npos) ? text.substr(start)
                  : (comma > start)            ? text.substr(start, comma - start)
                                               : std::string();
    }
    std::size_t e = text.find(editorKey);
    if (e != std::string::npos) {
      FEditorPath = text.substr(e + editorKey.size());
      break;  // the first editor line ends the reading
    }
  }
  return true;
}

}  // namespace quillet
