#include "masters/settings.hpp"

#include <system_error>

#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/regular_file.hpp"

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

std::string ClinicSettingsProblem(const std::filesystem::path& path, const FileError& error) {
  // The folder it was looked in is the one the clerk must put it in: named in full.
  std::error_code failed;
  std::filesystem::path full = std::filesystem::absolute(path, failed);
  if (failed) full = path;
  const std::string where = SjisPathName(full.lexically_normal());
  if (!IsReadableFile(path))
    return ToSjis("kvz.iniが見つかりません: ") + where +
           ToSjis("\nkvz.ini は医院の作業フォルダー（wpath=）とエディタ（editor=）を書いた設定ファイルです。"
                  "プログラムを起動するフォルダーに置いてください");
  FileError named = error;
  named.File = where;
  return ToSjis("kvz.iniが読めません: ") + Describe(named);
}

}  // namespace quillet
