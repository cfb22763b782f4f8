#include "platform/paths.hpp"

#include <cctype>
#include <cstdlib>
#include <string>

#include "text/cp932.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quillet {

std::filesystem::path NativePath(std::string_view sjisPath) {
#ifdef _WIN32
  std::string bytes(sjisPath);
  int n = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return std::filesystem::path(wide);
#else
  // Convert first: in CP932 the byte 5C can be the second byte of a character.
  std::string utf8 = ToUtf8(sjisPath);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  if (utf8.size() >= 2 && std::isalpha(static_cast<unsigned char>(utf8[0])) && utf8[1] == ':') {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(utf8[0])));
    std::string variable = std::string("QUILLET_DRIVE_") + letter;
    const char* root = std::getenv(variable.c_str());
    std::string base = (root && *root) ? std::string(root)
                                       : std::string("/mnt/") + static_cast<char>(std::tolower(letter));
    std::string rest = utf8.substr(2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    std::filesystem::path p(base);
    if (!rest.empty()) p /= rest;
    // Keep a trailing separator: callers join file names to folder prefixes.
    if (!rest.empty() && rest.back() == '/' && p.native().back() != '/') p += "/";
    return p;
  }
  return std::filesystem::path(utf8);
#endif
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace quillet
