#include "external/editor.hpp"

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
  // EmEditor before Hidemaru: a setting naming both is taken as EmEditor.
  static const std::vector<EditorEntry> table = {
      {{"EmEditor.exe", true, true}, LineStyle::EmEditorLine, {}},
      {{"Hidemaru.exe", true, true}, LineStyle::HidemaruJump, {}},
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

const EditorEntry* FindEntry(std::string_view editorPath) {
  const std::string_view fileName = ProgramFileName(editorPath);
  for (const EditorEntry& e : Table()) {
    if (e.Traits.WindowsName ? editorPath.find(e.Traits.Name) != std::string_view::npos : fileName == e.Traits.Name)
      return &e;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> KnownEditorNames() {
  std::vector<std::string> names;
  for (const EditorEntry& e : Table()) names.emplace_back(e.Traits.Name);
  return names;
}

std::optional<std::vector<std::string>> ClaimFileArguments(std::string_view editorPath, std::int64_t lineNumber,
                                                           std::string_view claimFile) {
  const EditorEntry* e = FindEntry(editorPath);
  if (!e) return std::nullopt;
  const std::string line = std::to_string(lineNumber);
  const std::string file(claimFile);
  std::vector<std::string> args(e->WaitOptions.begin(), e->WaitOptions.end());
  args.insert(args.end(), e->FileOptions.begin(), e->FileOptions.end());
  switch (e->Style) {
    case LineStyle::HidemaruJump: args.insert(args.end(), {"/j" + line, file}); break;
    case LineStyle::EmEditorLine: args.insert(args.end(), {"/l", line, file}); break;
    case LineStyle::DashL: args.insert(args.end(), {"-l", line, file}); break;
    case LineStyle::Plus: args.insert(args.end(), {"+" + line, file}); break;
    case LineStyle::LineEquals: args.insert(args.end(), {"--line=" + line, file}); break;
    case LineStyle::GotoFileLine: args.insert(args.end(), {"-g", file + ":" + line}); break;
  }
  return args;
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
