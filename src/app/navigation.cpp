// Moving between receipts and between the month's four claim files.
#include "app/navigation.hpp"

#include <algorithm>

#include "app/form1.hpp"
#include "text/cp932.hpp"
#include "view/half_width.hpp"

namespace quillet {

std::optional<std::int32_t> PreviousReceipt(std::int32_t current) {
  if (current > 0) return current - 1;
  return std::nullopt;
}

// With an empty file, count 0 and current 0, the test is 0 < -1, so there is no next receipt; with
// count 3, a current of 2 is the last.
std::optional<std::int32_t> NextReceipt(std::int32_t current, std::int32_t count) {
  if (current < count - 1) return current + 1;
  return std::nullopt;
}

// A linear scan in file order, so a chart number that occurs twice gives its first receipt. Only
// the typed text is converted; the index's chart numbers are compared as they stand.
std::optional<std::int32_t> ReceiptOfChart(const ReceiptIndex& index, std::string_view typed) {
  const std::string wanted = FullWidthToAscii(typed);
  for (std::size_t i = 0; i < index.size(); ++i)
    if (index[i].ChartNumber == wanted) return static_cast<std::int32_t>(i);
  return std::nullopt;
}

// Visibility is read before the window is closed, because the caller needs the earlier state to
// decide whether to bring the window back.
bool Form1Model::LeaveForNavigation() {
  const bool prescriptionsOpen = prescriptionWindow_.Visible();
  if (prescriptionsOpen) prescriptionWindow_.Close();
  if (dayViewShown_) RestoreDetailLayout();
  return prescriptionsOpen;
}

// Completes a move that ended without a new receipt. LeaveForNavigation may already have restored
// the detail headers over rows of the day view, so the current receipt is drawn again, or the rows
// are emptied when there is none.
void Form1Model::AfterNoReceiptShown() {
  if (!dayViewShown_) return;
  // The headers are the detail layout again; the rows must follow them.
  if (claim_.Count() > 0 && claim_.Current() < claim_.Count()) {
    ShowReceipt(claim_.Current());
  } else {
    // Starts at 1, so row 0 is left as it is.
    for (int r = 1; r < cells_.DetailGrid.RowCount(); ++r) cells_.DetailGrid.ClearRow(r);
    shownLayout_ = ReceiptLayout();
    dayViewShown_ = false;
  }
}

void Form1Model::ShowPreviousReceipt() {
  // The prescription window moves along: it shows the prescriptions of the receipt now on show.
  const bool prescriptionsOpen = LeaveForNavigation();
  if (const std::optional<std::int32_t> to = PreviousReceipt(claim_.Current())) {
    ShowReceipt(*to);
    if (prescriptionsOpen) LoadPrescriptions(true);
    return;
  }
  Message("ファイルの先頭です");
  AfterNoReceiptShown();
  // The receipt has not changed, so the window is shown again without loading prescriptions.
  if (prescriptionsOpen) prescriptionWindow_.Show();
}

void Form1Model::ShowNextReceipt() {
  // The prescription window moves along: it shows the prescriptions of the receipt now on show.
  const bool prescriptionsOpen = LeaveForNavigation();
  if (const std::optional<std::int32_t> to = NextReceipt(claim_.Current(), claim_.Count())) {
    ShowReceipt(*to);
    if (prescriptionsOpen) LoadPrescriptions(true);
    return;
  }
  Message("ファイルの末尾です");
  AfterNoReceiptShown();
  if (prescriptionsOpen) prescriptionWindow_.Show();
}

void Form1Model::ShowReceiptOfChart() {
  LeaveForNavigation();
  const std::string& typed = Box(box::ChartSearch);
  // The index a failed opening left is none of the file's.
  if (const std::optional<std::int32_t> to = ReceiptOfChart(claim_.Index(), typed); to && *to < claim_.Count()) {
    ShowReceipt(*to);
    return;
  }
  Message("見つかりません", ToSjis("カルテ番号: ") + typed);
  AfterNoReceiptShown();
}

void Form1Model::OpenClaimFile(std::string_view fileName) {
  LeaveForNavigation();
  // The two parts are joined with no separator added, so WorkPath() must already end in one.
  claim_.SetName(startup_.WorkPath() + std::string(fileName));
  IndexAndShow(0);
}

void Form1Model::OpenClaimFileNamed(const std::string& sjisName, const std::filesystem::path& file) {
  LeaveForNavigation();
  // Both calls get the same name: OpenClaim::Path uses the stored path only while the current name
  // equals the one recorded here.
  claim_.NameOnCommandLine(file, sjisName);
  claim_.SetName(sjisName);
  IndexAndShow(0);
}

void Form1Model::IndexAndShow(std::int32_t n) {
  bool shown = false;
  try {
    if (IndexReceiptFile() && claim_.Count() >= 1) {
      // Caps n at the last receipt: 7 in a file of 5 shows receipt 4. A negative n is not raised
      // to 0.
      ShowReceipt(std::min(n, claim_.Count() - 1));
      shown = true;
    }
  } catch (...) {
    AfterNoReceiptShown();
    throw;
  }
  if (!shown) AfterNoReceiptShown();
}

void Form1Model::OpenSocialInsuranceFile() { OpenClaimFile(claim_file::SocialInsurance); }
void Form1Model::OpenNationalInsuranceFile() { OpenClaimFile(claim_file::NationalInsurance); }
void Form1Model::OpenLateElderlyFile() { OpenClaimFile(claim_file::LateElderly); }
void Form1Model::OpenNationalLateElderlyFile() { OpenClaimFile(claim_file::NationalLateElderly); }

}  // namespace quillet
