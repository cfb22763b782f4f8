#pragma once
// Files for tests: a fresh folder per test, and fixture files written byte by byte.
#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::test {

// A relative name as the tests write it: UTF-8 text (a Japanese file name) is
// taken as UTF-8 on every system (a narrow path is the code page's on
// Windows); other bytes (a name in CP932 on purpose) as they stand.
std::filesystem::path RelativeName(std::string_view name);

// A folder of its own under the system's temporary folder (unique per process,
// object and call, so tests running at the same time never share one), removed
// with everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / RelativeName(name); }

 private:
  std::filesystem::path path_;
};

// Writes bytes exactly as given, creating the folders above the file.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Writes UTF-8 text as CP932 bytes exactly as given (line ends included).
void WriteSjis(const std::filesystem::path& file, std::string_view utf8);
// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace quillet::test
