// The index pass over a whole claim file: every RE line is a receipt, and every
// entry's position leads back to its RE line.
#include <algorithm>

#include "app/form1.hpp"
#include "fuzz_support.hpp"
#include "text/line_reader.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PrepareClinic();
  const std::string_view bytes = fuzz::AsText(data, size);
  fuzz::WriteScratch("claim.uke", bytes);
  RecordingUi ui;
  Form1Model m(ui, ui);
  m.SetCurrentFolder(fuzz::Scratch());
  m.FormCreate("claim.uke");

  // The lines counted independently: LF, CR LF or a lone CR ends a line. A
  // line longer than the reader takes leaves no index at all.
  std::size_t reLines = 0, longest = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = bytes.size();
    if (bytes.substr(i, end - i).starts_with("RE,")) ++reLines;
    longest = std::max(longest, end - i);
    i = end + ((end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ? 2 : 1);
  }
  if (longest > LineReader::kMaxLineBytes) reLines = 0;
  // Another kind of claims, or another encoding, is refused whole.
  if (m.Snapshot().ClaimKindOfFile != ClaimKind::Medical) reLines = 0;
  FUZZ_CHECK(static_cast<std::size_t>(m.Snapshot().ReceiptCount) == reLines);
  FUZZ_CHECK(m.Index().size() == reLines);
  std::int64_t lastLine = 0;
  for (std::size_t i = 0; i < m.Index().size(); ++i) {
    const ReceiptIndexEntry e = m.Index()[i];
    FUZZ_CHECK(e.LineNumber > lastLine);
    lastLine = e.LineNumber;
    FUZZ_CHECK(bytes.substr(static_cast<std::size_t>(e.FilePosition), 3) == "RE,");
  }
  m.FormClose();
  return 0;
}
