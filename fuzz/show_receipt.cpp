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
      m.StringGrid1.Row = (a / 6) % m.StringGrid1.RowCount();
      m.ClickDetailRow();
      break;
    case 3: m.MouseWheel((a & 8) ? 120 : -120); break;
    case 4:
      m.Edit(21) = std::to_string(1000 + a / 6);
      m.ShowReceiptOfChart();
      break;
    default:
      if (m.FReceiptCount > 0) m.ShowReceipt((a / 6) % m.FReceiptCount);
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
  m.CurrentFolder = fuzz::Scratch();
  m.FormCreate("work/jcsvs.uke");
  for (std::size_t i = 0; i < actions; ++i) {
    Act(m, data[1 + i]);
    FUZZ_CHECK(m.FReceiptCount == 0 || (m.FCurrentReceipt >= 0 && m.FCurrentReceipt < m.FReceiptCount));
    FUZZ_CHECK(m.FDetailRowMarks.size() >= static_cast<std::size_t>(m.FDetailRowCount));
    FUZZ_CHECK(m.FTotalsRowMarks.size() == static_cast<std::size_t>(m.StringGrid2.RowCount()));
    FUZZ_CHECK(m.FTotalsRowTips.size() == m.FTotalsRowMarks.size());
    FUZZ_CHECK(m.FTotalsDaysTips.size() == m.FTotalsRowMarks.size());
    FUZZ_CHECK(m.FDiseaseRowTips.size() == m.FDiseaseRowMarks.size());
  }
  m.FormClose();
  return 0;
}
