#include "masters/settings.hpp"

#include "text/line_reader.hpp"

namespace quillet {

Result<ClinicSettings> ReadClinicSettings(const std::filesystem::path& path) {
  LineReader file;
  if (Status opened = file.Open(path); !opened) return opened.Error();
  static const std::string wpathKey = "wpath=";
  static const std::string editorKey = "editor=";
  ClinicSettings settings;
  TextLine line;
  while (file.ReadLine(line)) {
    const std::string& text = line.Text;  // CR and LF already removed
    std::size_t w = text.find(wpathKey);
    if (w != std::string::npos) {
      std::size_t start = w + wpathKey.size();
      std::size_t comma = text.find(',');
      // A comma before the key leaves the value empty.
      settings.WorkPath = (comma == std::string::npos) ? text.substr(start)
                          : (comma > start)            ? text.substr(start, comma - start)
                                                       : std::string();
    }
    std::size_t e = text.find(editorKey);
    if (e != std::string::npos) {
      settings.EditorPath = text.substr(e + editorKey.size());
      break;  // the first editor line ends the reading
    }
  }
  if (Status read = file.ReadStatus(); !read) return read.Error();
  return settings;
}

}  // namespace quillet
