// The prescription check (key "b"): the prescription files of the days the
// receipt on show bills a prescription fee, shown in a new prescription window.
// It reads the receipt itself, whatever the detail grid shows (the day view).
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "prescription/prescription_file.hpp"
#include "receipt/record_views.hpp"
#include "text/number.hpp"

namespace quillet {

void Form1Model::CheckPrescriptions() {
  Guarded([&] {
    if (Form2.Visible()) Form2.Close();
    FPatientName = PatientKey(shownReceipt_.PatientName());
    const ClaimRecord* fee = FindPrescriptionFeeLine(shownReceipt_, FDrugMaster.get());
    if (!fee) {
      // Said, so that the key is not taken for one that did nothing.
      if (FReceiptCount > 0) Message("このレセプトには処方箋料がありません（処方の確認なし）");
      return;
    }
    std::int32_t feeCount = 0;
    try {
      feeCount = StrToInt(BilledLine(*fee).Count());
    } catch (const ConversionError& e) {
      throw ConversionError(LocatedMessage(SjisFileName(FReceiptFileName), {fee->LineNumber(), e.what()}));
    }
    const std::vector<std::string> days = PrescriptionDays(*fee, feeCount);
    for (std::string& name : FPrescriptionFileNames) name.clear();
    // One file per billed day; never a path without a day.
    for (std::size_t i = 0; i < days.size(); ++i) FPrescriptionFileNames[i] = PrescriptionFileName(FTreatmentMonth, days[i]);
    // A new window for this check: its loading reports missing files before it shows.
    PrescriptionRequest request{FPrescriptionFileNames, FPatientName, FDiseaseCodes, FDrugDiseaseNameTable.get(),
                                FDiseaseMaster.get()};
    Form2 = Form2Model(request, dialogs_, Form2.Generation() + 1);
    Form2.Show();
  });
}

}  // namespace quillet
