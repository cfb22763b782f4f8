// Putting one receipt on the main window: the read from the index position to
// the next RE line, the check's judgement of it, and its rendering.
#include "app/form1.hpp"

#include <algorithm>

#include "check/duplicate_patients.hpp"
#include "check/receipt_check.hpp"
#include "platform/paths.hpp"

namespace quillet {

ReceiptIndexEntry Form1Model::CurrentEntry() const {
  return FReceiptIndex.at(static_cast<std::size_t>(FCurrentReceipt));
}

void Form1Model::ShowReceipt(int n) {
  cells_.DetailGrid.Row = 1;
  FDiseaseCodes.clear();
  FDayViewShown = false;
  ClearReceiptCells(cells_);
  noteGrid_ = WindowGrid::Detail;

  FCurrentReceipt = n;
  // Read the receipt whole, check it, then render it: the marks are the
  // check's findings, so the window and the problem list never disagree.
  shownLayout_ = ReceiptLayout();  // the read reuses the records it viewed
  if (Status read = FClaimFile.Read(n, shownReceipt_); !read) {
    // Nothing of a receipt cut short is shown: the rows stay empty.
    shownJudgement_ = {};
    dialogs_.ShowMessage(Describe(read.Error()));
    return;
  }
  shownLayout_ = ReceiptLayout(shownReceipt_);
  shownJudgement_ = JudgeReceipt(shownReceipt_, startup_.View(), startup_.Checks());
  if (startup_.Checks().On(FindingKind::DuplicatePatient)) AddDuplicateFinding(n);
  FDiseaseCodes = shownJudgement_.CodedDiseases;
  const std::string file = SjisFileName(FReceiptFileName);
  {
    // The uncoded items met are listed, also those before an error ends the showing.
    struct ListUncoded {
      Form1Model& m;
      ~ListUncoded() {
        for (const UncodedItem& item : m.cells_.Uncoded) m.WriteNoCodeLine(item.Kind, item.Code, m.CurrentEntry());
      }
    } list{*this};
    RenderReceipt({shownReceipt_, shownLayout_, shownJudgement_, startup_.View(), FReceiptCount, file}, cells_);
  }
  // Told once the whole receipt is on the window.
  ShowBadValues(file, cells_.BadValues);
}

void Form1Model::AddDuplicateFinding(std::int32_t n) {
  DuplicateWalk& walk = duplicateWalk_;
  Receipt walked;
  PatientKeys keys;
  Finding found;
  for (; walk.Next <= n; ++walk.Next) {
    // A receipt that cannot be read is said by the showing; the walk waits at it.
    if (!FClaimFile.Read(walk.Next, walked)) return;
    MakePatientKeys(walked, keys);
    if (walk.Seen.Check(walked, keys, found)) walk.Found.push_back(std::move(found));
  }
  const std::int64_t reLine = shownReceipt_.RE().LineNumber();
  const auto it = std::find_if(walk.Found.begin(), walk.Found.end(), [&](const Finding& f) { return f.Line == reLine; });
  if (it == walk.Found.end()) return;
  std::vector<Finding>& findings = shownJudgement_.Findings;
  findings.insert(std::upper_bound(findings.begin(), findings.end(), reLine,
                                   [](std::int64_t line, const Finding& f) { return line < f.Line; }),
                  *it);
}

}  // namespace quillet
