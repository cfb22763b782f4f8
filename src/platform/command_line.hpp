#pragma once
// Command-line texts and program starts, the same on every system.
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

// Whether `program` (CP932, as configured) names a program this system can
// start: a path must be an executable file; a bare name is looked for along
// PATH. The empty name is no program.
bool CanStartProgram(std::string_view sjisProgram);

}  // namespace quillet
