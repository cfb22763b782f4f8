#pragma once
// The one place where a path written the Windows way (CP932 bytes, backslashes,
// drive letters) becomes a path of the running system.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/regular_file.hpp"  // OpenRegularFile, for the readers of this layer and above

namespace quillet {

// A drive letter ("C:\...", either case) is looked up below the folder named by
// the environment variable QUILLET_DRIVE_<LETTER> (upper-case letter) when it is
// set, on every system; when it is unset, Windows uses the drive itself and other
// systems /mnt/<letter> (the usual mount point of Windows drives on Linux).
// The CP932 bytes are converted before separators are looked at (ソ and 表 end in
// the byte 5C); on other systems backslashes become slashes.
std::filesystem::path NativePath(std::string_view sjisPath);
// The same, a relative path taken from `base` (the folder of the settings
// that name it); `base` empty: as NativePath.
std::filesystem::path NativePathFrom(std::string_view sjisPath, const std::filesystem::path& base);

// The file a command-line argument (UTF-8; on Linux the bytes as given) names
// when CP932 cannot write its name (an emoji, 𠮷, Korean, bytes that are no
// UTF-8): the path as the system gives it, if a regular file is there. Empty
// otherwise: the argument is then read the Windows way, NativePath of its
// CP932 bytes, like every path of the settings.
std::filesystem::path FileNamedOutsideCp932(std::string_view argument);

// std::fopen for a native path (wide on Windows, so CP932 names survive).
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Reads a regular file whole; the error says why OpenRegularFile refused it or
// that a read failed (then `bytes` is empty).
Status ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

// Creates or empties a list file the program writes, for binary writing. Refused
// (nullptr) when the path is a link, is not a regular file, has more than one
// name (a hard link), or is the same file as one of `keep` (files the program
// reads and must never empty).
std::FILE* CreateListFile(const std::filesystem::path& path, const std::vector<std::filesystem::path>& keep);

// Writes `bytes` to the file in one write call, so that a line reaches the disk
// whole even when the program is killed right after. False on a failed write
// (a full disk), which takes back what part of `bytes` it wrote: the file ends
// with a whole line or none.
bool WriteWhole(std::FILE* file, std::string_view bytes);

// Whether `name` (CP932 or UTF-8, the last component of a path) is one of the
// names Windows keeps for its devices whatever the folder: CON, PRN, AUX, NUL,
// COM1..COM9, LPT1..LPT9 (and CONIN$, CONOUT$), in any case, with or without an
// extension, with trailing dots or blanks ("nul.txt", "Con ", "COM1.").
bool IsWindowsDeviceName(std::string_view name);

// Why `name` (CP932) cannot be a file name inside a folder, as the clerk reads
// it (CP932), or empty when it can: it must be one plain name after every
// conversion the program makes (to UTF-8, to the native path), so neither
// separator (\ or /), no ".." or ".", no drive or stream colon, no control
// character, no trailing dot or blank (Windows drops them), no device name,
// and characters CP932 can write.
std::string PlainFileNameProblem(std::string_view sjisName);

// The last component of a CP932 path (after the last \ or /, never a trail byte).
std::string SjisFileName(std::string_view sjisPath);

// Copies a regular file over `to`, replacing a file that is there; false when
// `from` is no regular file or the copy fails.
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace quillet
