// Moving between receipts and between the month's four claim files.
#include "app/form1.hpp"
#include "text/cp932.hpp"
#include "view/half_width.hpp"

namespace quillet {

void Form1Model::LeaveForNavigation() {
  if (Form2.Visible()) Form2.Close();
  if (FDayViewShown) RestoreDetailLayout();
}

void Form1Model::AfterNoReceiptShown() {
  if (!FDayViewShown) return;
  // The headers are the detail layout again; the rows must follow them.
  if (claim_.Count() > 0 && claim_.Current() < claim_.Count()) {
    ShowReceipt(claim_.Current());
  } else {
    for (int r = 1; r < cells_.DetailGrid.RowCount(); ++r) cells_.DetailGrid.ClearRow(r);
    shownLayout_ = ReceiptLayout();
    FDayViewShown = false;
  }
}

void Form1Model::ShowPreviousReceipt() {
  LeaveForNavigation();
  if (claim_.Current() > 0) {
    ShowReceipt(claim_.Current() - 1);
    return;
  }
  Message("ファイルの先頭です");
  AfterNoReceiptShown();
}

void Form1Model::ShowNextReceipt() {
  LeaveForNavigation();
  if (claim_.Current() < claim_.Count() - 1) {
    ShowReceipt(claim_.Current() + 1);
    return;
  }
  Message("ファイルの末尾です");
  AfterNoReceiptShown();
}

void Form1Model::ShowReceiptOfChart() {
  LeaveForNavigation();
  const std::string& typed = Edit(box::ChartSearch);
  // Compared as typed, but full-width digits and letters (the input method
  // left on) count as the ASCII the receipt holds.
  const std::string wanted = FullWidthToAscii(typed);
  for (std::int32_t i = 0; i < claim_.Count(); ++i) {
    if (claim_.Index()[static_cast<std::size_t>(i)].ChartNumber == wanted) {
      ShowReceipt(i);
      return;
    }
  }
  Message("見つかりません", ToSjis("カルテ番号: ") + typed);
  AfterNoReceiptShown();
}

void Form1Model::OpenClaimFile(std::string_view fileName) {
  LeaveForNavigation();
  claim_.SetName(startup_.WorkPath() + std::string(fileName));
  bool shown = false;
  try {
    if (IndexReceiptFile() && claim_.Count() >= 1) {
      ShowReceipt(0);
      shown = true;
    }
  } catch (...) {
    AfterNoReceiptShown();
    throw;
  }
  if (!shown) AfterNoReceiptShown();
}

void Form1Model::OpenSocialInsuranceFile() { OpenClaimFile("jcsvs.uke"); }
void Form1Model::OpenNationalInsuranceFile() { OpenClaimFile("jcsvk.uke"); }
void Form1Model::OpenLateElderlyFile() { OpenClaimFile("jcsvkou.uke"); }
void Form1Model::OpenNationalLateElderlyFile() { OpenClaimFile("jcsvkk.uke"); }

}  // namespace quillet
