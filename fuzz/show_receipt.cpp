// Receipts shown and walked with keys, buttons, grid clicks and the wheel. The
// first byte counts the actions, the bytes after it are the actions, the rest
// is the claim file.
#include <algorithm>

#include "app/form1.hpp"
#include "fuzz_support.hpp"

using namespace quillet;

namespace {

void Act(Form1Model& m, std::uint8_t a) {
  static const char keys[] = {'x', 'z', 'c', 'a', 'b', 'd', 'f', 'r', 's', 'v', ' ', '\x01', '\x08', 'q'};
  switch (a % 6) {
    case 0: m.FormKeyPress(keys[(a / 6) % sizeof keys]); break;
    // Buttons that stay inside the clinic: no folder import, no editor.
    case 1: m.ClickButton(1 + (a / 6) % 17); break;
    case 2:
      m.SelectDetailRow((a / 6) % m.Snapshot().DetailGrid.RowCount());
      m.ClickDetailRow();
      break;
    case 3: m.MouseWheel((a & 8) ? 120 : -120); break;
    case 4:
      m.TypeInBox(box::ChartSearch, std::to_string(1000 + a / 6));
      m.ShowReceiptOfChart();
      break;
    default:
      if (const int count = m.Snapshot().ReceiptCount; count > 0) m.ShowReceiptAt((a / 6) % count, 0, 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::PrepareClinic();
  const std::size_t actions = std::min<std::size_t>(data[0] % 32, size - 1);
  fuzz::WriteScratch("work/jcsvs.uke", fuzz::AsText(data + 1 + actions, size - 1 - actions));
  RecordingUi ui;
  Form1Model m(ui, ui);
  m.SetCurrentFolder(fuzz::Scratch());
  m.FormCreate("work/jcsvs.uke");
  for (std::size_t i = 0; i < actions; ++i) {
    Act(m, data[1 + i]);
    const Form1Snapshot s = m.Snapshot();
    FUZZ_CHECK(s.ReceiptCount == 0 || (s.CurrentReceipt >= 0 && s.CurrentReceipt < s.ReceiptCount));
    FUZZ_CHECK(s.DetailMarks.size() >= static_cast<std::size_t>(s.DetailRowCount));
    FUZZ_CHECK(s.TotalsMarks.size() == static_cast<std::size_t>(s.TotalsGrid.RowCount()));
    FUZZ_CHECK(s.TotalsPointsTips.size() == s.TotalsMarks.size());
    FUZZ_CHECK(s.TotalsDaysTips.size() == s.TotalsMarks.size());
    FUZZ_CHECK(s.DiseaseTips.size() == s.DiseaseMarks.size());
  }
  m.FormClose();
  return 0;
}
