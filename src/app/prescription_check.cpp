// The prescription check (key "b"): the prescription files of the days the
// receipt on show bills a prescription fee, shown in a new prescription window.
// It reads the receipt itself, whatever the detail grid shows (the day view).
#include "app/form1.hpp"
#include "platform/paths.hpp"
#include "prescription/prescription_file.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {

void Form1Model::CheckPrescriptions() { LoadPrescriptions(false); }

void Form1Model::LoadPrescriptions(bool following) {
  if (prescriptionWindow_.Visible()) prescriptionWindow_.Close();
  patientName_ = PatientKey(shownReceipt_.PatientName());
  const std::string file = SjisFileName(claim_.Name());
  // Whose prescriptions, of which month, from which claim file: the window
  // never stands beside another receipt without saying so.
  std::string_view shownName = Box(box::PatientName);
  while (!shownName.empty() && shownName.front() == ' ') shownName.remove_prefix(1);
  const std::string title = std::string(shownName) + ToSjis("　") + Box(box::TreatmentMonth) + ToSjis("の処方　") + file;
  const std::int32_t generation = prescriptionWindow_.Generation() + 1;
  // Following the main window, what a check would say in a box the window says itself.
  const auto say = [&](std::string text) {
    if (following) {
      prescriptionWindow_ = Form2Model::Saying(title, std::move(text), dialogs_, generation);
      prescriptionWindow_.Show();
    } else {
      dialogs_.ShowMessage(text);
    }
  };
  const ClaimRecord* fee = FindPrescriptionFeeLine(shownReceipt_, startup_.Drugs());
  if (!fee) {
    // Said, so that the key is not taken for one that did nothing.
    if (claim_.Count() > 0) say(ToSjis("このレセプトには処方箋料がありません（処方の確認なし）"));
    return;
  }
  const Result<std::int32_t> feeCount = ReadInt(BilledLine(*fee).Count(), {file, fee->LineNumber(), billed::Count});
  if (!feeCount) {
    say(LocatedMessage(file, feeCount.Error()));
    return;
  }
  const std::vector<std::string> days = PrescriptionDays(*fee, feeCount.Value());
  for (std::string& name : prescriptionFileNames_) name.clear();
  std::array<std::string, 4> dates;
  // One file per billed day; never a path without a day.
  for (std::size_t i = 0; i < days.size(); ++i) {
    prescriptionFileNames_[i] = PrescriptionFileName(cells_.TreatmentMonth, days[i]);
    const std::string& day = days[i];
    dates[i] = std::to_string(cells_.TreatmentMonth) + ToSjis("月") + (day.size() == 2 && day[0] == '0' ? day.substr(1) : day) +
               ToSjis("日");
  }
  PrescriptionRequest request{prescriptionFileNames_, patientName_, diseaseCodes_, startup_.IndicationsByName(),
                              startup_.Diseases(), title, dates};
  prescriptionWindow_ = Form2Model(request, dialogs_, generation);
  prescriptionWindow_.Show();
  // What the loading found is said once the window stands: in it when it
  // follows the main window, else in boxes over it.
  std::vector<std::string> messages = prescriptionWindow_.TakeMessages();
  if (following) {
    std::string notice;
    for (const std::string& m : messages) notice += (notice.empty() ? "" : "\n") + m;
    prescriptionWindow_.SetNotice(std::move(notice));
  } else {
    for (const std::string& m : messages) dialogs_.ShowMessage(m);
  }
}

}  // namespace quillet
