#include "text/regular_file.hpp"

#include <system_error>

#include "text/cp932.hpp"

#ifdef _WIN32
#include <cstdio>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace quillet {
namespace {

#ifndef _WIN32
// Clears O_NONBLOCK again once the open could no longer block.
bool MakeBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}
#endif

FileError Refused(const std::filesystem::path& path, const char* utf8Reason) {
  return {SjisPathName(path), 0, 0, ToSjis(utf8Reason)};
}

constexpr const char* kNotFound = "ファイルが見つかりません";
constexpr const char* kNotRegular = "通常のファイルではありません";
constexpr const char* kCannotOpen = "ファイルを開けません";

}  // namespace

bool IsReadableFile(const std::filesystem::path& path) {
  std::FILE* f = OpenRegularFile(path);
  if (f) std::fclose(f);
  return f != nullptr;
}

std::string SjisPathName(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return ToSjis(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

FileError ReadError(const std::filesystem::path& path, std::int64_t line) {
  return {SjisPathName(path), line, 0, ToSjis("読み込みに失敗しました")};
}

std::FILE* OpenRegularFile(const std::filesystem::path& path) {
  FileError ignored;
  return OpenRegularFile(path, ignored);
}

std::FILE* OpenRegularFile(const std::filesystem::path& path, FileError& why) {
#ifdef _WIN32
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    why = Refused(path, kNotFound);
    return nullptr;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = Refused(path, kNotRegular);
    return nullptr;
  }
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) why = Refused(path, kCannotOpen);
  return f;
#else
  // Non-blocking: opening a FIFO without a writer must not wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd == -1) {
    why = Refused(path, errno == ENOENT || errno == ENOTDIR ? kNotFound : kCannotOpen);
    return nullptr;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = Refused(path, kNotRegular);
    return nullptr;
  }
  std::FILE* f = MakeBlocking(fd) ? fdopen(fd, "rb") : nullptr;
  if (!f) {
    ::close(fd);
    why = Refused(path, kCannotOpen);
  }
  return f;
#endif
}

}  // namespace quillet
