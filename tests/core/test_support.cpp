#include "test_support.hpp"

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <random>

namespace quillet::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = std::filesystem::temp_directory_path() /
          ("quillet-test-" + std::to_string(stamp) + "-" + std::to_string(counter++) + "-" +
           std::to_string(std::random_device{}()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetEnv(const char* name, std::string_view utf8Value) {
#ifdef _WIN32
  // The wide environment, which the program reads on Windows.
  std::filesystem::path value(std::u8string(utf8Value.begin(), utf8Value.end()));
  std::filesystem::path wideName(name);
  _wputenv_s(wideName.c_str(), value.c_str());
#else
  setenv(name, std::string(utf8Value).c_str(), 1);
#endif
}

void UnsetEnv(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

std::filesystem::path SharedData() { return QUILLET_SHARED_DATA; }
std::filesystem::path DemoDir() { return QUILLET_DEMO_DIR; }

}  // namespace quillet::test
