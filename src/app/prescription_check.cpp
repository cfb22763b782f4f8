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
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  patientName_ = PatientKey(shownReceipt_.PatientName());
  const ClaimRecord* fee = FindPrescriptionFeeLine(shownReceipt_, startup_.Drugs());
  if (!fee) {
    // Said, so that the key is not taken for one that did nothing.
    if (claim_.Count() > 0) Message("このレセプトには処方箋料がありません（処方の確認なし）");
    return;
  }
  const std::string file = SjisFileName(claim_.Name());
  const Result<std::int32_t> feeCount = ReadInt(BilledLine(*fee).Count(), {file, fee->LineNumber(), billed::Count});
  if (!feeCount) {
    dialogs_.ShowMessage(LocatedMessage(file, feeCount.Error()));
    return;
  }
  const std::vector<std::string> days = PrescriptionDays(*fee, feeCount.Value());
  for (std::string& name : prescriptionFileNames_) name.clear();
  // One file per billed day; never a path without a day.
  for (std::size_t i = 0; i < days.size(); ++i) prescriptionFileNames_[i] = PrescriptionFileName(cells_.TreatmentMonth, days[i]);
  // A new window for this check: its loading reports missing files before it shows.
  PrescriptionRequest request{prescriptionFileNames_, patientName_, diseaseCodes_, startup_.IndicationsByName(),
                              startup_.Diseases()};
  prescriptionWindow_ = Form2Model(request, dialogs_, prescriptionWindow_.Generation() + 1);
  prescriptionWindow_.Show();
}

}  // namespace quillet
