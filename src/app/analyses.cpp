// The generic-drug ratio and the cut-off value of the open claim file.
#include "analysis/drug_amounts.hpp"
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "text/number.hpp"

namespace quillet {

DrugAmountTotals Form1Model::ScanDrugAmounts() {
  try {
    return quillet::ScanDrugAmounts(FReceiptFile, FClaimFile.StartPosition(), FDrugMaster.get(),
                                    [this](std::string_view code, std::string_view chartNumber,
                                           std::string_view patientName) {
                                      WriteNoCodeLine("IY", code, chartNumber, patientName);
                                    });
  } catch (const LocatedConversionError& e) {
    throw ConversionError(LocatedMessage(SjisFileName(FReceiptFileName), e.Bad));
  }
}

void Form1Model::ComputeGenericRatio() {
  Guarded([&] {
    if (Form2.Visible()) Form2.Close();
    // A conversion error ends the pass before either box changes.
    const DrugAmountTotals totals = ScanDrugAmounts();
    Edit(box::GenericRatio) = GenericRatioText(totals);
    Edit(box::DrugLines) = DrugLinesText(totals);
  });
}

void Form1Model::ComputeCutOffValue() {
  Guarded([&] {
    if (Form2.Visible()) Form2.Close();
    Edit(box::CutOffValue) = CutOffText(ScanDrugAmounts());
  });
}

}  // namespace quillet
