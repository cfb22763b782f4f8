#include "external/editor.hpp"

#include <cctype>
#include <string>

#include "platform/command_line.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

enum class LineStyle {
  HidemaruJump,   // /j57 file
  EmEditorLine,   // /l 57 file
  DashL,          // -l 57 file
  Plus,           // +57 file
  LineEquals,     // --line=57 file
  GotoFileLine,   // -g file:57
  SakuraY,        // -Y=57 file
  DashN,          // -n57 file
  NoLine,         // file: the editor cannot be told a line
};

struct EditorEntry {
  EditorTraits Traits;
  LineStyle Style;
  // Options that make the started program stay until the file is closed,
  // for editors that otherwise hand the file to a running instance and end.
  std::vector<const char*> WaitOptions;
  // Options for every file handed over: the clinic's files are CP932, which
  // some editors do not find out by themselves.
  std::vector<const char*> FileOptions = {};
};

const std::vector<EditorEntry>& Table() {
  static const std::vector<EditorEntry> table = {
      {{"EmEditor.exe", true, true}, LineStyle::EmEditorLine, {}},
      {{"Hidemaru.exe", true, true}, LineStyle::HidemaruJump, {}},
      {{"sakura.exe", true, false}, LineStyle::SakuraY, {}},
      // Code.exe itself hands the file to a running window and ends; only its
      // command-line wrapper (a batch file, never started) can wait.
      {{"Code.exe", true, false}, LineStyle::GotoFileLine, {}},
      // A window of its own that ends with the file, not a tab of a running one.
      {{"notepad++.exe", true, false}, LineStyle::DashN, {"-multiInst", "-nosession"}},
      {{"notepad.exe", true, false}, LineStyle::NoLine, {}},
      {{"kate", false, false}, LineStyle::DashL, {"--block"}},
      {{"kwrite", false, false}, LineStyle::DashL, {}},
      {{"gedit", false, false}, LineStyle::Plus, {"--wait"}},
      {{"pluma", false, false}, LineStyle::Plus, {}},
      {{"xed", false, false}, LineStyle::Plus, {}},
      {{"geany", false, false}, LineStyle::Plus, {}},
      {{"gvim", false, false}, LineStyle::Plus, {"--nofork"}},
      {{"emacs", false, false}, LineStyle::Plus, {}},
      {{"mousepad", false, false}, LineStyle::LineEquals, {}, {"--encoding=SHIFT_JIS"}},
      {{"code", false, false}, LineStyle::GotoFileLine, {"--wait"}},
      {{"codium", false, false}, LineStyle::GotoFileLine, {"--wait"}},
  };
  return table;
}

// The program's file name: after the last slash or backslash (a 5C byte that
// ends a CP932 character is no separator).
std::string_view ProgramFileName(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
      continue;
    }
    if (path[i] == '/' || path[i] == '\\') start = i + 1;
  }
  return path.substr(start);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Windows names are the program's file name in any case, as Windows finds
// them; the others are file names with their case.
const EditorEntry* FindEntry(std::string_view editorPath) {
  const std::string_view fileName = ProgramFileName(editorPath);
  for (const EditorEntry& e : Table()) {
    if (e.Traits.WindowsName ? EqualsIgnoringCase(fileName, e.Traits.Name) : fileName == e.Traits.Name) return &e;
  }
  return nullptr;
}

bool IsAbsoluteSetting(std::string_view path) {
  const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                     (path[2] == '\\' || path[2] == '/');
  const bool share = path.size() >= 3 && path.substr(0, 2) == "\\\\" && path[2] != '\\';
  return drive || share;
}

}  // namespace

std::string EditorSettingProblem(std::string_view sjisSetting, EditorRules rules) {
  auto why = [](std::string_view utf8) { return ToSjis(utf8); };
  if (sjisSetting.empty()) return {};
  for (const char c : sjisSetting)
    if (c == '"' || static_cast<unsigned char>(c) < 0x20) return why("引用符や制御文字を付けずにパスだけを書いてください");
  const std::string_view fileName = ProgramFileName(sjisSetting);
  const bool bare = fileName.size() == sjisSetting.size() && sjisSetting.find(':') == std::string_view::npos;
  if (rules == EditorRules::Windows) {
    // "C:name" is a name in drive C's current folder; any other colon opens a
    // stream of some other file.
    const std::size_t colon = fileName.find(':');
    if (colon == 1 && fileName.size() == sjisSetting.size() && fileName.find(':', 2) == std::string_view::npos)
      return why("ドライブから始まるパスか、PATH から探すファイル名だけを書いてください");
    const std::string_view name = colon == std::string_view::npos ? fileName : std::string_view();
    // Windows drops trailing dots and blanks: "x.bat." is a batch file.
    std::string_view trimmed = name;
    while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' ')) trimmed.remove_suffix(1);
    const std::size_t dot = trimmed.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : trimmed.substr(dot);
    if (EqualsIgnoringCase(extension, ".bat") || EqualsIgnoringCase(extension, ".cmd"))
      return why("バッチファイルは起動しません（cmd.exe が引数をコマンドとして読むため）。エディタの .exe を書いてください");
    // A shell or script host would read the claim file's path as a command.
    for (const char* shell : {"cmd.exe", "powershell.exe", "pwsh.exe", "wscript.exe", "cscript.exe", "mshta.exe"})
      if (EqualsIgnoringCase(trimmed, shell))
        return why("コマンドを実行するプログラムは起動しません。エディタの .exe を書いてください");
    // Only a program file is started directly; anything else would be opened
    // by whatever the system associates with it.
    if (!EqualsIgnoringCase(extension, ".exe") || trimmed.size() != name.size())
      return why("エディタのプログラムファイル（.exe）を書いてください");
    if (!bare && !IsAbsoluteSetting(sjisSetting))
      return why("ドライブから始まるパスか、PATH から探すファイル名だけを書いてください");
    return {};
  }
  // A relative path would be taken in the current folder, the clinic's.
  if (!bare && !IsAbsoluteSetting(sjisSetting) && sjisSetting.front() != '/')
    return why("/ やドライブから始まるパスか、PATH から探すファイル名だけを書いてください");
  return {};
}

std::vector<std::string> KnownEditorNames() {
  std::vector<std::string> names;
  for (const EditorEntry& e : Table()) names.emplace_back(e.Traits.Name);
  return names;
}

EditorCall ClaimFileArguments(std::string_view editorPath, std::int64_t lineNumber, std::string_view claimFile) {
  const std::string file(claimFile);
  const EditorEntry* e = FindEntry(editorPath);
  // An editor the table does not know still gets the file, at its top.
  if (!e) return {{file}, false, false};
  const std::string line = std::to_string(lineNumber);
  EditorCall call{std::vector<std::string>(e->WaitOptions.begin(), e->WaitOptions.end()), true, true};
  std::vector<std::string>& args = call.Arguments;
  args.insert(args.end(), e->FileOptions.begin(), e->FileOptions.end());
  switch (e->Style) {
    case LineStyle::HidemaruJump: args.insert(args.end(), {"/j" + line, file}); break;
    case LineStyle::EmEditorLine: args.insert(args.end(), {"/l", line, file}); break;
    case LineStyle::DashL: args.insert(args.end(), {"-l", line, file}); break;
    case LineStyle::Plus: args.insert(args.end(), {"+" + line, file}); break;
    case LineStyle::LineEquals: args.insert(args.end(), {"--line=" + line, file}); break;
    case LineStyle::GotoFileLine: args.insert(args.end(), {"-g", file + ":" + line}); break;
    case LineStyle::SakuraY: args.insert(args.end(), {"-Y=" + line, file}); break;
    case LineStyle::DashN: args.insert(args.end(), {"-n" + line, file}); break;
    case LineStyle::NoLine:
      args.push_back(file);
      call.AtLine = false;
      break;
  }
  return call;
}

std::vector<std::string> MonthFileArguments(std::string_view editorPath, std::string_view windowOptions,
                                            std::string_view file) {
  std::vector<std::string> args;
  const EditorEntry* e = FindEntry(editorPath);
  if (e && e->Traits.TakesWindowOptions) args = SplitWindowsCommandLine(windowOptions);
  if (e) args.insert(args.end(), e->FileOptions.begin(), e->FileOptions.end());
  args.emplace_back(file);
  return args;
}

}  // namespace quillet
