#include "platform/paths.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "text/cp932.hpp"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillet {
namespace {

std::filesystem::path FromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

// The folder that stands for a drive: QUILLET_DRIVE_<LETTER> when set; else,
// on Windows the drive itself (nullopt), elsewhere /mnt/<letter>.
std::optional<std::filesystem::path> DriveFolder(char upperLetter) {
#ifdef _WIN32
  // The wide environment, so that a Japanese folder name survives.
  std::wstring name = L"QUILLET_DRIVE_";
  name += static_cast<wchar_t>(upperLetter);
  const wchar_t* root = _wgetenv(name.c_str());
  if (root && *root) return std::filesystem::path(root);
  return std::nullopt;
#else
  std::string name = std::string("QUILLET_DRIVE_") + upperLetter;
  const char* root = std::getenv(name.c_str());
  if (root && *root) return std::filesystem::path(root);
  return std::filesystem::path("/mnt") / std::string(1, static_cast<char>(upperLetter - 'A' + 'a'));
#endif
}

}  // namespace

std::filesystem::path FileNamedOutsideCp932(std::string_view argument) {
  if (argument.empty() || ToUtf8(ToSjis(argument)) == argument) return {};
#ifdef _WIN32
  const std::filesystem::path direct = FromUtf8(std::string(argument));
#else
  const std::filesystem::path direct{std::string(argument)};
#endif
  std::error_code ec;
  return std::filesystem::is_regular_file(direct, ec) ? direct : std::filesystem::path();
}

std::filesystem::path NativePathFrom(std::string_view sjisPath, const std::filesystem::path& base) {
  std::filesystem::path native = NativePath(sjisPath);
  if (native.is_relative() && !base.empty() && !sjisPath.empty()) native = base / native;
  return native;
}

std::filesystem::path NativePath(std::string_view sjisPath) {
  // Convert first: in CP932 the byte 5C can be the second byte of a character.
  std::string utf8 = ToUtf8(sjisPath);
#ifndef _WIN32
  for (char& c : utf8)
    if (c == '\\') c = '/';
#endif
  const char first = utf8.empty() ? '\0' : utf8[0];
  const bool drive = utf8.size() >= 2 && utf8[1] == ':' &&
                     ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
  if (!drive) return FromUtf8(utf8);
  const char letter = first >= 'a' ? static_cast<char>(first - 'a' + 'A') : first;
  std::optional<std::filesystem::path> folder = DriveFolder(letter);
  if (!folder) return FromUtf8(utf8);
  std::string rest = utf8.substr(2);
  while (!rest.empty() && IsSeparator(rest.front())) rest.erase(0, 1);
  std::filesystem::path p = *folder;
  if (rest.empty()) return p;
  p /= FromUtf8(rest);
  // Keep a trailing separator: callers join file names to folder prefixes.
  if (IsSeparator(rest.back()) && !p.empty() && p.native().back() != std::filesystem::path::preferred_separator &&
      p.native().back() != '/')
    p += std::filesystem::path::preferred_separator;
  return p;
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

#ifndef _WIN32
namespace {

// Clears O_NONBLOCK again once the open could no longer block.
bool MakeBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace
#endif

Status ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  bytes.clear();
  FileError why;
  std::FILE* f = OpenRegularFile(path, why);
  if (!f) return why;
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) return {};
  bytes.clear();
  return ReadError(path, 0);
}

std::FILE* CreateListFile(const std::filesystem::path& path, const std::vector<std::filesystem::path>& keep) {
#ifdef _WIN32
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (!ec && std::filesystem::exists(status)) {
    if (std::filesystem::is_symlink(status) || !std::filesystem::is_regular_file(status)) return nullptr;
    // A second name of another file: emptying it would empty that file. The C
    // library's stat counts one link on Windows whatever there are: ask the system.
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!known || info.nNumberOfLinks != 1) return nullptr;
    for (const auto& k : keep)
      if (std::filesystem::equivalent(path, k, ec) && !ec) return nullptr;
  }
  return _wfopen(path.c_str(), L"wb");
#else
  // No O_TRUNC here: the file is emptied only after it is known not to be an input.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd == -1) return nullptr;
  struct stat st{};
  // A file with a second name (a hard link) is some other file as well: emptying it would empty that one.
  bool refuse = fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1;
  for (const auto& k : keep) {
    struct stat ks{};
    if (!refuse && ::stat(k.c_str(), &ks) == 0 && ks.st_dev == st.st_dev && ks.st_ino == st.st_ino) refuse = true;
  }
  if (refuse || ftruncate(fd, 0) != 0 || !MakeBlocking(fd)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
#endif
}

bool WriteWhole(std::FILE* file, std::string_view bytes) {
  if (std::fflush(file) != 0) return false;
#ifdef _WIN32
  const int fd = _fileno(file);
  const __int64 start = _lseeki64(fd, 0, SEEK_CUR);
  while (!bytes.empty()) {
    const int n = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
    if (n <= 0) {
      // Part of a line is worse than none: the list ends where it ended.
      if (start >= 0 && _chsize_s(fd, start) == 0) _lseeki64(fd, start, SEEK_SET);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
#else
  const int fd = fileno(file);
  const off_t start = ::lseek(fd, 0, SEEK_CUR);
  // One call writes the whole line to a regular file; the loop only covers an
  // interrupted or partial write (a full disk).
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Part of a line is worse than none: the list ends where it ended.
      if (start >= 0 && ::ftruncate(fd, start) == 0) ::lseek(fd, start, SEEK_SET);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
#endif
  return true;
}

bool IsWindowsDeviceName(std::string_view name) {
  // Windows drops trailing dots and blanks, and reads the device before any extension.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == device) return true;
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

std::string PlainFileNameProblem(std::string_view sjisName) {
  if (sjisName.empty() || sjisName == "." || sjisName == "..") return ToSjis("ファイル名ではありません");
  const std::string utf8 = ToUtf8(sjisName);
  if (ToSjis(utf8) != sjisName) return ToSjis("CP932 で書けない文字があります");
  // Looked at after the conversion: a 5C second byte of ソ or 表 is no separator there.
  for (const char c : utf8) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/') return ToSjis("フォルダの区切りがあります");
    if (c == ':') return ToSjis("ドライブやストリームの区切り（:）があります");
    if (b < 0x20 || b == 0x7F || std::string_view("<>\"|?*").find(c) != std::string_view::npos)
      return ToSjis("ファイル名に使えない文字があります");
  }
  if (utf8.back() == '.' || utf8.back() == ' ') return ToSjis("名前が点か空白で終わっています");
  if (IsWindowsDeviceName(utf8)) return ToSjis("Windows の装置名です");
  // The native path of the name must be the name itself, with no folder part.
  const std::filesystem::path native = NativePath(sjisName);
  if (native.has_parent_path() || native.has_root_path() || native != native.filename())
    return ToSjis("ファイル名ではありません");
  return {};
}

std::string SjisFileName(std::string_view sjisPath) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < sjisPath.size();) {
    const unsigned char b = static_cast<unsigned char>(sjisPath[i]);
    if (b == '\\' || b == '/') start = i + 1;
    i += (IsSjisLeadByte(b) && i + 1 < sjisPath.size()) ? 2 : 1;
  }
  return std::string(sjisPath.substr(start));
}

bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(from, ec)) return false;
#ifdef _WIN32
  // libstdc++'s copy_file (GCC 12) compares inode numbers, which Windows does
  // not have: any two files of one drive count as the same file, and an
  // existing copy is never replaced. The system's own copy replaces it.
  return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
#else
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec) && !ec;
#endif
}

}  // namespace quillet
