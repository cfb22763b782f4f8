// The generic-drug ratio and the cut-off value of the open claim file.
#include "analysis/drug_amounts.hpp"
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "text/number.hpp"

namespace quillet {

std::optional<DrugAmountTotals> Form1Model::ScanDrugAmounts() {
  // Without the drug master every drug would count as uncoded: no figure at all.
  if (!startup_.Drugs()) {
    Message("yak.csv（薬剤マスター）が読み込めていないため、計算できません");
    return std::nullopt;
  }
  Result<DrugAmountTotals> totals = quillet::ScanDrugAmounts(
      claim_.Reader(), claim_.StartPosition(), startup_.Drugs(),
      [this](std::string_view code, std::string_view chartNumber, std::string_view patientName) {
        claim_.ListUncoded("IY", code, chartNumber, patientName);
      });
  if (totals) return std::move(totals).Value();
  dialogs_.ShowMessage(LocatedMessage(SjisFileName(claim_.Name()), totals.Error()));
  return std::nullopt;
}

void Form1Model::ComputeGenericRatio() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  // A bad value ends the pass before either box changes.
  const std::optional<DrugAmountTotals> totals = ScanDrugAmounts();
  if (!totals) return;
  Box(box::GenericRatio) = GenericRatioText(*totals);
  Box(box::DrugLines) = DrugLinesText(*totals);
  boxNotes_[box::GenericRatio] = GenericRatioExplanation(*totals);
  boxNotes_[box::DrugLines] = DrugLinesExplanation(*totals);
}

void Form1Model::ComputeCutOffValue() {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  const std::optional<DrugAmountTotals> totals = ScanDrugAmounts();
  if (!totals) return;
  Box(box::CutOffValue) = CutOffText(*totals);
  boxNotes_[box::CutOffValue] = CutOffExplanation(*totals);
}

void Form1Model::ClearAnalyses() {
  for (const int b : {box::GenericRatio, box::DrugLines, box::CutOffValue}) {
    Box(b).clear();
    boxNotes_[static_cast<std::size_t>(b)].clear();
  }
}

}  // namespace quillet
