#include "platform/file_replace.hpp"

#include <string_view>
#include <system_error>
#include <vector>

#include "text/cp932.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#endif

namespace quillet {
namespace {

FileError ErrorAbout(const std::filesystem::path& file, std::string_view utf8Text) {
  return FileError{SjisOfPath(file), 0, 0, ToSjis(utf8Text)};
}

// The copy is written under a name of its own beside the target; one left by a
// copy that was killed is removed by the next copy to the same target.
std::filesystem::path::string_type TempPrefix(const std::filesystem::path& to) {
  std::filesystem::path::string_type prefix = std::filesystem::path(".").native();
  prefix += to.filename().native();
  prefix += std::filesystem::path(".quillet-new-").native();
  return prefix;
}

// Removes the copies in the making left in `folder` whose name starts with
// `prefix`, or, with an empty prefix, every one: ".<name>.quillet-new-<suffix>".
void RemoveCopiesInTheMaking(const std::filesystem::path& folder, const std::filesystem::path::string_type& prefix) {
  const auto marker = std::filesystem::path(".quillet-new-").native();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = it->path().filename().native();
    const bool ours = prefix.empty() ? name.size() > 1 && name[0] == '.' && name.find(marker, 1) != name.npos
                                     : name.compare(0, prefix.size(), prefix) == 0;
    std::error_code typeError;
    if (ours && it->is_regular_file(typeError) && !it->is_symlink(typeError)) std::filesystem::remove(it->path(), typeError);
  }
}

void RemoveStaleCopies(const std::filesystem::path& to) {
  RemoveCopiesInTheMaking(to.has_parent_path() ? to.parent_path() : std::filesystem::path("."), TempPrefix(to));
}

#ifdef _WIN32

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

Status Stage(const std::filesystem::path& from, const std::filesystem::path& to, std::filesystem::path& staged,
             bool& refused) {
  refused = true;
  Handle in;
  // Opening the reparse point itself shows a link for what it is.
  in.h = CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in.h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return ErrorAbout(from, "ファイルがありません");
    refused = false;
    return ErrorAbout(from, "開けません");
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(in.h, &info)) {
    refused = false;
    return ErrorAbout(from, "開けません");
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ErrorAbout(from, "リンクなのでコピーしません");
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(in.h) != FILE_TYPE_DISK)
    return ErrorAbout(from, "通常のファイルではありません");
  if (info.nNumberOfLinks > 1) return ErrorAbout(from, "ほかの名前（ハードリンク）もあるファイルなのでコピーしません");
  refused = false;

  RemoveStaleCopies(to);
  const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  std::filesystem::path temp;
  Handle out;
  for (unsigned n = 0; n < 100 && out.h == INVALID_HANDLE_VALUE; ++n) {
    temp = folder / (TempPrefix(to) + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n));
    out.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out.h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (out.h == INVALID_HANDLE_VALUE) return ErrorAbout(to, "書き込めません");

  auto fail = [&](const std::filesystem::path& file, std::string_view text) {
    CloseHandle(out.h);
    out.h = INVALID_HANDLE_VALUE;
    DeleteFileW(temp.c_str());
    return Status(ErrorAbout(file, text));
  };
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.h, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) return fail(from, "読めません");
    if (got == 0) break;
    for (DWORD done = 0; done < got;) {
      DWORD wrote = 0;
      if (!WriteFile(out.h, buffer.data() + done, got - done, &wrote, nullptr) || wrote == 0)
        return fail(to, "書き込めません");
      done += wrote;
    }
  }
  if (!FlushFileBuffers(out.h)) return fail(to, "書き込めません");
  CloseHandle(out.h);
  out.h = INVALID_HANDLE_VALUE;
  staged = temp;
  return {};
}

void Discard(const std::filesystem::path& staged) { DeleteFileW(staged.c_str()); }

Status PutInPlace(const std::filesystem::path& staged, const std::filesystem::path& to) {
  if (!MoveFileExW(staged.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(staged.c_str());
    return ErrorAbout(to, "置き換えられません");
  }
  return {};
}

#else

// The umask without changing it: from /proc where there is one, else by
// setting it and putting it back at once.
mode_t ProcessUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &value) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(value);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// The mode of a copy (POSIX): the permission bits both the source and the file
// it replaces have (07777 for "no file replaced"), less the umask's, and never
// an execute bit (a copy is data, whatever the share it came from marks).
constexpr mode_t CopyMode(mode_t sourceMode, mode_t replacedMode, mode_t umask) {
  return sourceMode & replacedMode & ~umask & 0666;
}

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd != -1) ::close(fd);
  }
};

Status Stage(const std::filesystem::path& from, const std::filesystem::path& to, std::filesystem::path& staged,
             bool& refused) {
  refused = true;
  Descriptor in;
  // O_NOFOLLOW: a link is refused, not followed to whatever file it names.
  in.fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in.fd == -1) {
    if (errno == ENOENT || errno == ENOTDIR) return ErrorAbout(from, "ファイルがありません");
    if (errno == ELOOP) return ErrorAbout(from, "リンクなのでコピーしません");
    refused = false;
    return ErrorAbout(from, "開けません");
  }
  struct stat st{};
  if (fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ErrorAbout(from, "通常のファイルではありません");
  // A second name makes the file someone else's as well: what it holds is not the records system's alone.
  if (st.st_nlink > 1) return ErrorAbout(from, "ほかの名前（ハードリンク）もあるファイルなのでコピーしません");
  refused = false;

  RemoveStaleCopies(to);
  const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / (TempPrefix(to) + "XXXXXX")).native();
  Descriptor out;
  out.fd = mkostemp(temp.data(), O_CLOEXEC);
  if (out.fd == -1) return ErrorAbout(to, "書き込めません");

  auto fail = [&](const std::filesystem::path& file, std::string_view text) {
    ::close(out.fd);
    out.fd = -1;
    ::unlink(temp.c_str());
    return Status(ErrorAbout(file, text));
  };
  // mkstemp makes the file private; it is opened up no further than the source,
  // the copy it replaces and the umask allow (patient data stays as guarded as it was).
  struct stat old{};
  const mode_t oldMode = ::lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode : 07777;
  if (fchmod(out.fd, CopyMode(st.st_mode, oldMode, ProcessUmask())) != 0) return fail(to, "書き込めません");
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(from, "読めません");
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t wrote = ::write(out.fd, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return fail(to, errno == ENOSPC ? "ディスクがいっぱいで書き込めません" : "書き込めません");
      done += wrote;
    }
  }
  if (fsync(out.fd) != 0) return fail(to, "書き込めません");
  if (::close(out.fd) != 0) {
    out.fd = -1;
    ::unlink(temp.c_str());
    return ErrorAbout(to, "書き込めません");
  }
  out.fd = -1;
  staged = temp;
  return {};
}

void Discard(const std::filesystem::path& staged) { ::unlink(staged.c_str()); }

Status PutInPlace(const std::filesystem::path& staged, const std::filesystem::path& to) {
  const std::filesystem::path folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
  // rename replaces the directory entry: a link at `to` is replaced, its target untouched.
  if (::rename(staged.c_str(), to.c_str()) != 0) {
    ::unlink(staged.c_str());
    return ErrorAbout(to, "置き換えられません");
  }
  // The new name reaches the disk with the folder.
  Descriptor dir;
  dir.fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd != -1) fsync(dir.fd);
  return {};
}

#endif

}  // namespace

std::string SjisOfPath(const std::filesystem::path& path) {
#ifdef _WIN32
  // Native names are UTF-16 there; CP932 is the program's own text.
  const std::u8string u8 = path.u8string();
  return ToSjis(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
#else
  return ToSjis(path.native());
#endif
}

Status ReplaceWithCopy(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::path staged;
  bool refused = false;
  if (Status made = Stage(from, to, staged, refused); !made) return made;
  return PutInPlace(staged, to);
}

StagedCopies::~StagedCopies() { DiscardAll(); }

Status StagedCopies::Add(const std::filesystem::path& from, const std::filesystem::path& to, bool& refused) {
  std::filesystem::path staged;
  if (Status made = Stage(from, to, staged, refused); !made) return made;
  copies_.push_back({std::move(staged), to});
  return {};
}

Status StagedCopies::PutAllInPlace() {
  placed_ = 0;
  Status result;
  for (const Copy& c : copies_) {
    if (result) {
      result = PutInPlace(c.Staged, c.Target);
      if (result) ++placed_;
    } else {
      Discard(c.Staged);
    }
  }
  copies_.clear();
  return result;
}

void StagedCopies::DiscardAll() {
  for (const Copy& c : copies_) Discard(c.Staged);
  copies_.clear();
}

void RemoveLeftoverCopies(const std::filesystem::path& folder) { RemoveCopiesInTheMaking(folder, {}); }

}  // namespace quillet
