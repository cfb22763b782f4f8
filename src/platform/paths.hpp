#pragma once
// The one place where a path written the Windows way (CP932 bytes, backslashes,
// drive letters) becomes a path of the running system.
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace quillet {

// On Windows the path is used as it stands (CP932 bytes). Elsewhere:
// - "C:\..." (any drive letter, either case) is opened below the folder named by
//   the environment variable QUILLET_DRIVE_<LETTER> (upper-case letter), or
//   below /mnt/<letter> when that variable is unset (the usual mount point of
//   Windows drives on Linux);
// - backslashes become slashes and the CP932 bytes become UTF-8.
std::filesystem::path NativePath(std::string_view sjisPath);

// std::fopen for a native path (wide on Windows, so CP932 names survive).
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

}  // namespace quillet
