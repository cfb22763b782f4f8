#include "support/files.hpp"

#include "text/encoding.hpp"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "text/cp932.hpp"

namespace quillet::test {

std::filesystem::path RelativeName(std::string_view name) {
  bool ascii = true;
  for (const char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || GuessEncoding(name) != TextEncoding::Utf8) return std::filesystem::path(std::string(name));
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // create_directory says whether this call made the folder: a name another
  // process happened to take is never shared, another is drawn.
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() /
            ("quillet-test-" + std::to_string(stamp) + "-" + std::to_string(counter++) + "-" +
             std::to_string(random()));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("no fresh temporary folder under " + std::filesystem::temp_directory_path().string());
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteSjis(const std::filesystem::path& file, std::string_view utf8) { WriteBytes(file, ToSjis(utf8)); }

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quillet::test
