#include "fuzz_support.hpp"

#include <unistd.h>

#include <fstream>

namespace quillet::fuzz {
namespace fs = std::filesystem;

const fs::path& Scratch() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("quillet-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Scratch(), ignored);
    });
    return d;
  }();
  return dir;
}

fs::path WriteScratch(std::string_view name, std::string_view bytes) {
  fs::path p = Scratch() / std::string(name);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

void PrepareClinic() {
  static const bool done = [] {
    const fs::path work = Scratch() / "work";
    fs::create_directories(work);
    for (const char* name : {"yak.csv", "drdi.csv", "drdisy.csv", "diag.ref", "comment.yak"})
      fs::copy_file(fs::path(QUILLET_DEMO_WORK) / name, work / name, fs::copy_options::overwrite_existing);
    WriteScratch("kvz.ini", "wpath=work/\r\neditor=editor\r\n");
    return true;
  }();
  (void)done;
}

}  // namespace quillet::fuzz
