#include "test_support.hpp"

#include <cstdlib>

namespace quillet::test {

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

Receipt MakeReceipt(std::string_view utf8Re, std::string_view utf8Lines) {
  Receipt receipt;
  receipt.Add(ToSjis(utf8Re), 1);
  const std::string text = ToSjis(utf8Lines);
  std::int64_t number = 2;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    receipt.Add(std::string_view(text).substr(start, end - start), number++);
    start = end + 2;
  }
  receipt.Finish();
  return receipt;
}

std::filesystem::path SharedData() { return QUILLET_SHARED_DATA; }
std::filesystem::path DemoDir() { return QUILLET_DEMO_DIR; }
std::filesystem::path GuideDir() { return QUILLET_GUIDE_DIR; }

}  // namespace quillet::test
