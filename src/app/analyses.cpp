// The generic-drug ratio and the cut-off value of the open claim file.
#include "analysis/drug_amounts.hpp"
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "text/number.hpp"

namespace quillet {

DrugAmountTotals Form1Model::ScanDrugAmounts() {
  try {
    return quillet::ScanDrugAmounts(FReceiptFile, FReceiptFileStart, FDrugMaster.get(),
                                    [this](std::string_view code, std::string_view chartNumber,
                                           std::string_view patientName) {
                                      WriteNoCodeLine("IY", code, chartNumber, patientName);
                                    });
  } catch (const LocatedConversionError& e) {
    throw ConversionError(LocatedMessage(SjisFileName(FReceiptFileName), e.Bad));
  }
}

void Form1Model::Button15Click() {
  Guarded([&] {
    if (Form2.Visible) Form2.Close();
    // A conversion error ends the pass before either box changes.
    const DrugAmountTotals totals = ScanDrugAmounts();
    Edit(20) = GenericRatioText(totals);
    Edit(22) = DrugLinesText(totals);
  });
}

void Form1Model::Button16Click() {
  Guarded([&] {
    if (Form2.Visible) Form2.Close();
    Edit(23) = CutOffText(ScanDrugAmounts());
  });
}

}  // namespace quillet
