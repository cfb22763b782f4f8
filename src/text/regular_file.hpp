#pragma once
// Opening a file for reading, refused unless it is a regular file. The line
// reader stands on it, and the layers above read whole files with it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "text/error.hpp"

namespace quillet {

// Opens a file for reading (binary) only when it is a regular file (a link to
// one is followed). A folder, a device such as /dev/zero or a FIFO is refused
// without blocking, so that no read can hang or run without end. On Windows
// the name is opened wide, so that CP932 names survive.
std::FILE* OpenRegularFile(const std::filesystem::path& path);
// The same, saying why a file was refused: the error names the file (line 0).
std::FILE* OpenRegularFile(const std::filesystem::path& path, FileError& why);

// True when the file opens as a regular file: told apart from a missing one
// when a reader refuses what it found there.
bool IsReadableFile(const std::filesystem::path& path);

// The name of a file for messages: the path as given, in CP932.
std::string SjisPathName(const std::filesystem::path& path);

// The error of a read that failed before the end of the file: `line` is the
// line that could not be read whole (0 when not known).
FileError ReadError(const std::filesystem::path& path, std::int64_t line);

}  // namespace quillet
