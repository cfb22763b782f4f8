#pragma once
// Shared by the fuzz targets: a scratch folder for files the loaders read, a
// copy of the demo clinic's masters, and a way to stop on a broken invariant.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillet::fuzz {

// A folder of this process, removed at exit (on tmpfs when there is one).
const std::filesystem::path& Scratch();

// Writes bytes to a file in the scratch folder and returns its path.
std::filesystem::path WriteScratch(std::string_view name, std::string_view bytes);

// The demo clinic's masters copied once into Scratch()/work/, with kvz.ini in
// Scratch() pointing there: a clinic the targets may read and write freely.
void PrepareClinic();

// The input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace quillet::fuzz

// An invariant of the code under test that the input broke: report and abort,
// so that libFuzzer saves the input.
#define FUZZ_CHECK(condition)                                                     \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)
