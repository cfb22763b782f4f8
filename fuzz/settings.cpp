// kvz.ini: the settings read at start-up.
#include "fuzz_support.hpp"
#include "masters/settings.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  fuzz::WriteScratch("kvz.ini", bytes);
  const Result<ClinicSettings> settings = ReadClinicSettings(fuzz::Scratch() / "kvz.ini");
  FUZZ_CHECK(settings);
  // Values hold no line end and come from the file.
  for (const std::optional<std::string>* v : {&settings->WorkPath, &settings->EditorPath}) {
    if (!*v) continue;
    FUZZ_CHECK((*v)->find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(bytes.find(**v) != std::string_view::npos);
  }
  if (settings->EditorPath && !settings->EditorPath->empty())
    FUZZ_CHECK(bytes.find("editor=") != std::string_view::npos);
  return 0;
}
