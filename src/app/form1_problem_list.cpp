// The main window's side of the problem list: opening it, and showing a
// receipt it points at.
#include "app/form1.hpp"

namespace quillet {

void Form1Model::OpenProblemList() {
  // The prescription window stays: the clerk reads both side by side.
  problemListVisible_ = true;
}

void Form1Model::ShowReceiptAt(int n, int detailRow, int diseaseRow) {
  LeaveForNavigation();
  if (n < 0 || n >= claim_.Count()) return;
  ShowReceipt(n);
  if (detailRow > 0 && detailRow < cells_.DetailGrid.RowCount()) cells_.DetailGrid.Row = detailRow;
  if (diseaseRow > 0 && diseaseRow < cells_.DiseaseGrid.RowCount()) cells_.DiseaseGrid.Row = diseaseRow;
}

}  // namespace quillet
