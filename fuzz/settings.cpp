// kvz.ini: the settings read at start-up.
#include "app/form1.hpp"
#include "fuzz_support.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  fuzz::WriteScratch("kvz.ini", bytes);
  RecordingUi ui;
  Form1Model m(ui, ui);
  m.CurrentFolder = fuzz::Scratch();
  FUZZ_CHECK(m.ReadSettings());
  // Values hold no line end and come from the file.
  for (const std::string* v : {&m.FWorkPath, &m.FEditorPath}) {
    FUZZ_CHECK(v->find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(bytes.find(*v) != std::string_view::npos);
  }
  if (!m.FEditorPath.empty()) FUZZ_CHECK(bytes.find("editor=") != std::string_view::npos);
  return 0;
}
