#pragma once
// Command-line texts and program starts, the same on every system.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Cuts a parameter text (CP932) into arguments the way Windows programs read
// their command line: blanks and tabs separate arguments outside double
// quotes; a quote toggles quoting and is dropped; inside quotes "" is one
// literal quote; 2n backslashes before a quote give n backslashes and the
// quote acts, 2n+1 give n backslashes and a literal quote; other backslashes
// are literal. A CP932 character is never cut, even when its second byte is 5C.
std::vector<std::string> SplitWindowsCommandLine(std::string_view text);

// An argument (CP932) as the running system hands it to a program, in UTF-8:
// on Windows the text as it stands, but a drive path below the folder of its
// QUILLET_DRIVE_<LETTER> when that is set; elsewhere an argument that is a path
// written the Windows way (a drive letter, or any backslash) becomes the
// native path, so that a folder joined with "\jcsvs.uke" names the file.
std::string NativeArgument(std::string_view sjisArgument);

// A path as an argument that keeps every character of its name (for a file
// CP932 cannot name): its UTF-8 text, or nothing when the system's name is no
// Unicode text (bytes Linux allows, a lone surrogate Windows allows), which
// no program would be handed unchanged.
std::optional<std::string> Utf8Argument(const std::filesystem::path& path);

// The arguments (UTF-8) as one Windows command-line text that the Windows rules
// (SplitWindowsCommandLine, CommandLineToArgvW) cut back into the same
// arguments: an argument with a blank, a tab, a quote, an empty one, or one with
// a character a shell would act on (& ^ % | < > ( ) !) is put in quotes, a quote
// inside is escaped and the backslashes before a quote doubled. The program is
// started directly, never through cmd.exe, so nothing in an argument can end it
// or start another program.
std::string WindowsArgumentText(const std::vector<std::string>& utf8Arguments);

// The program text of a Windows command line: the path in quotes (a path cannot
// hold a quote; no escapes are read there), then the arguments.
std::string WindowsCommandLine(std::string_view utf8Program, const std::vector<std::string>& utf8Arguments);

// Looks for `name` in the folders of a PATH text (";"-separated on Windows,
// ":" elsewhere): the first folder/name for which `isProgram` holds. Only
// absolute folders are searched: an empty entry, "." or a relative folder
// would be the current folder, where anyone who can write the clinic's folder
// could put a program of the same name.
std::optional<std::string> FindAlongPath(std::string_view name, std::string_view pathText, bool windows,
                                         const std::function<bool(const std::string&)>& isProgram);

// The program this system would start for `program` (CP932, as configured):
// an absolute path (a drive path through its QUILLET_DRIVE_<LETTER>) must be an
// executable file (on Windows an existing .exe: a batch file runs through
// cmd.exe, which reads its arguments as commands); a bare name is looked for
// along PATH only (FindAlongPath); a relative path with folders is refused, as
// is the empty name.
std::optional<std::filesystem::path> ProgramToStart(std::string_view sjisProgram);

// Whether ProgramToStart finds a program.
bool CanStartProgram(std::string_view sjisProgram);

}  // namespace quillet
