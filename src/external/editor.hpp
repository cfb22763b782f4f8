#pragma once
// The text editors the program knows and how each is told a file and a line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct EditorTraits {
  const char* Name;           // the program's file name
  bool WindowsName;           // matched in any case; else with its case
  bool TakesWindowOptions;    // understands the "/sw,*" and "/(x,y,w,h)" window options
};

// Which system's rules an editor setting is held to.
enum class EditorRules { Windows, Posix };
#ifdef _WIN32
inline constexpr EditorRules kThisSystemEditorRules = EditorRules::Windows;
#else
inline constexpr EditorRules kThisSystemEditorRules = EditorRules::Posix;
#endif

// Why the editor= setting (CP932) names no program the clinic could have meant
// (CP932, for the clerk), or empty when it may be started; the empty setting is
// told elsewhere. Windows: a program file (.exe, any case), by a path from a
// drive or a share, or the bare name, which is looked for along PATH only; a
// batch file (.bat, .cmd) is refused: cmd.exe would read the arguments as commands.
// Elsewhere: a path from / or a drive, or a bare name. A relative path with
// folders is refused on both (it would be taken in the clinic's current folder),
// and so are quotes and control characters. Whether the file is there is asked
// when it is started (ProgramToStart).
std::string EditorSettingProblem(std::string_view sjisSetting, EditorRules rules = kThisSystemEditorRules);

// The editors of the table, for help texts and notes.
std::vector<std::string> KnownEditorNames();

// How the claim file is handed to the editor.
struct EditorCall {
  std::vector<std::string> Arguments;
  bool Known = false;   // an editor of the table
  bool AtLine = false;  // the arguments name the line; else the file opens at its top
};

// The arguments that open `claimFile` at `lineNumber` and return only when
// the file is closed again, where the editor can be told so. An editor that
// cannot be told a line (Notepad) or that the table does not know gets the
// file alone.
EditorCall ClaimFileArguments(std::string_view editorPath, std::int64_t lineNumber, std::string_view claimFile);

// The arguments that open a patient month file: the window options (a
// parameter prefix such as " /sw,"*" /(200,10,800,800) ", cut by the Windows
// rules) only for the editors that understand them, then the file as one
// argument.
std::vector<std::string> MonthFileArguments(std::string_view editorPath, std::string_view windowOptions,
                                            std::string_view file);

}  // namespace quillet
