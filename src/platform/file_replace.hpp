#pragma once
// Replacing a file the clinic depends on (the month's claim file) with a copy of
// another, so that no interruption can leave it cut short.
#include <filesystem>
#include <string>

#include "text/error.hpp"

namespace quillet {

// Copies `from` to a new file beside `to`, flushes it to the disk, then renames
// it over `to` (the system's replacing move on Windows). A kill, a full disk or a
// power cut therefore leaves either the old `to` or the new one, whole.
// `from` must be a regular file reached without a link (a symbolic link or, on
// Windows, a reparse point is refused) and with one name only (a hard link is
// refused). A link standing at `to` is replaced
// itself, never written through. On failure `to` is untouched and the error
// names the file concerned. On POSIX the copy is readable by no one who could
// not read both the source and the file it replaces, within the umask.
Status ReplaceWithCopy(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the copies in the making that copies killed before their rename left
// in `folder` (regular files only; links are left alone).
void RemoveLeftoverCopies(const std::filesystem::path& folder);

// A native path as CP932 text, for messages.
std::string SjisOfPath(const std::filesystem::path& path);

}  // namespace quillet
