#pragma once
// The settings file kvz.ini, shared with the clinic's records system: where
// the masters are (wpath=) and the clinic's text editor (editor=).
#include <filesystem>
#include <optional>
#include <string>

#include "text/error.hpp"

namespace quillet {

// Each value as written (CP932); unset when the file has no such line.
struct ClinicSettings {
  std::optional<std::string> WorkPath;    // wpath=, a folder prefix such as "C:\kvz\work\"
  std::optional<std::string> EditorPath;  // editor=
};

// Reads kvz.ini. The last wpath= line wins, and a comma before the key leaves
// the value empty; the first editor= line ends the reading. The error says
// why the file cannot be read.
Result<ClinicSettings> ReadClinicSettings(const std::filesystem::path& path);

// What the clerk is told when kvz.ini at `path` could not be read (`error`,
// from ReadClinicSettings), CP932: a missing file with the full path it was
// looked for at and what the file is; a file that is there with the line
// and why (a line too long, a read that failed), never "missing".
std::string ClinicSettingsProblem(const std::filesystem::path& path, const FileError& error);

}  // namespace quillet
