// Putting one receipt on the main window: the read from the index position to
// the next RE line, the check's judgement of it, and its rendering.
#include "app/form1.hpp"

#include <algorithm>

#include "check/receipt_check.hpp"
#include "platform/paths.hpp"

namespace quillet {

void Form1Model::ShowReceipt(int n) {
  cells_.DetailGrid.Row = 1;
  diseaseCodes_.clear();
  dayViewShown_ = false;
  ClearReceiptCells(cells_);
  noteGrid_ = WindowGrid::Detail;
  notice_.clear();

  claim_.SetCurrent(n);
  // Read the receipt whole, check it, then render it: the marks are the
  // check's findings, so the window and the problem list never disagree.
  shownLayout_ = ReceiptLayout();  // the read reuses the records it viewed
  if (Status read = claim_.Read(n, shownReceipt_); !read) {
    // Nothing of a receipt cut short is shown: the rows stay empty.
    shownJudgement_ = {};
    dialogs_.ShowMessage(Describe(read.Error()));
    return;
  }
  shownLayout_ = ReceiptLayout(shownReceipt_);
  shownJudgement_ = JudgeReceipt(shownReceipt_, startup_.View(), Checks());
  if (Checks().On(FindingKind::DuplicatePatient)) AddDuplicateFinding(n);
  diseaseCodes_ = shownJudgement_.CodedDiseases;
  const std::string file = SjisFileName(claim_.Name());
  {
    // The uncoded items met are listed, also those before an error ends the showing.
    struct ListUncoded {
      Form1Model& m;
      ~ListUncoded() {
        const ReceiptIndexEntry entry = m.claim_.CurrentEntry();
        for (const UncodedItem& item : m.cells_.Uncoded)
          m.claim_.ListUncoded(item.Kind, item.Code, entry.ChartNumber, entry.PatientName);
      }
    } list{*this};
    RenderReceipt({shownReceipt_, shownLayout_, shownJudgement_, startup_.View(), claim_.Count(), file}, cells_);
  }
  // Told once the whole receipt is on the window.
  ShowBadValues(file, cells_.BadValues);
}

void Form1Model::AddDuplicateFinding(std::int32_t n) {
  const std::int64_t reLine = shownReceipt_.RE().LineNumber();
  std::optional<Finding> duplicate = claim_.DuplicateFinding(n, reLine);
  if (!duplicate) return;
  std::vector<Finding>& findings = shownJudgement_.Findings;
  findings.insert(std::upper_bound(findings.begin(), findings.end(), reLine,
                                   [](std::int64_t line, const Finding& f) { return line < f.Line; }),
                  std::move(*duplicate));
}

}  // namespace quillet
