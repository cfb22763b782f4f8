#pragma once
// Helpers shared by the core tests: temporary folders, CP932 fixture files.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "text/cp932.hpp"

namespace quillet::test {

// A fresh temporary folder, removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

 private:
  std::filesystem::path path_;
};

// Writes bytes exactly as given.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Writes UTF-8 text as CP932 bytes exactly as given (line ends included).
inline void WriteSjis(const std::filesystem::path& file, std::string_view utf8) {
  WriteBytes(file, ToSjis(utf8));
}
std::string ReadBytes(const std::filesystem::path& file);
// CP932 from a UTF-8 literal, for expected values.
inline std::string S(std::string_view utf8) { return ToSjis(utf8); }
// UTF-8 from CP932, for readable assertions.
inline std::string U(std::string_view sjis) { return ToUtf8(sjis); }

// A path as UTF-8 text, on every system.
inline std::string Utf8Path(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

// Sets (value in UTF-8) or removes an environment variable of this process.
void SetEnv(const char* name, std::string_view utf8Value);
void UnsetEnv(const char* name);

// Real public data beside the checkout; empty when absent.
std::filesystem::path SharedData();
std::filesystem::path DemoDir();

}  // namespace quillet::test
