#pragma once
// Replacing a file the clinic depends on (the month's claim file) with a copy of
// another, so that no interruption can leave it cut short.
#include <filesystem>
#include <string>
#include <vector>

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

// Several files replaced together: every copy is made beside its target first
// (as ReplaceWithCopy makes it), and only then are they renamed over their
// targets, so that a copy that fails leaves every target as it was.
class StagedCopies {
 public:
  StagedCopies() = default;
  ~StagedCopies();  // removes the copies not put in place
  StagedCopies(const StagedCopies&) = delete;
  StagedCopies& operator=(const StagedCopies&) = delete;

  // Copies `from` beside `to`. On failure nothing is kept for `to`, and
  // `refused` tells a file refused before any copying (no such file, a link,
  // no regular file, a second name) from a copy that failed (a file that
  // cannot be opened or read, a copy that cannot be written).
  Status Add(const std::filesystem::path& from, const std::filesystem::path& to, bool& refused);
  // Renames every copy over its target, in the order added. A rename that
  // fails (rare: the copies stand beside their targets) ends it with its
  // error; the renames before it stand, the copies after it are removed.
  Status PutAllInPlace();
  // How many the last PutAllInPlace renamed.
  std::size_t Placed() const { return placed_; }
  void DiscardAll();

 private:
  struct Copy {
    std::filesystem::path Staged, Target;
  };
  std::vector<Copy> copies_;
  std::size_t placed_ = 0;
};

// Removes the copies in the making that copies killed before their rename left
// in `folder` (regular files only; links are left alone).
void RemoveLeftoverCopies(const std::filesystem::path& folder);

// A native path as CP932 text, for messages.
std::string SjisOfPath(const std::filesystem::path& path);

}  // namespace quillet
