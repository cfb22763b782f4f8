#pragma once
// The text editors the program knows and how each is told a file and a line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct EditorTraits {
  const char* Name;           // as it appears in the editor setting
  bool WindowsName;           // found anywhere in the setting, with case; else the program's file name
  bool TakesWindowOptions;    // understands the "/sw,*" and "/(x,y,w,h)" window options
};

// The editors of the table, for help texts and notes.
std::vector<std::string> KnownEditorNames();

// The arguments that open `claimFile` at `lineNumber` and return only when
// the file is closed again, or nothing for an editor the table does not know.
std::optional<std::vector<std::string>> ClaimFileArguments(std::string_view editorPath, std::int64_t lineNumber,
                                                           std::string_view claimFile);

// The arguments that open a patient month file: the window options (a
// parameter prefix such as " /sw,"*" /(200,10,800,800) ", cut by the Windows
// rules) only for the editors that understand them, then the file as one
// argument.
std::vector<std::string> MonthFileArguments(std::string_view editorPath, std::string_view windowOptions,
                                            std::string_view file);

}  // namespace quillet
