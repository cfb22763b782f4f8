#pragma once
// A grid as the window model sees it: texts by column and row, column widths
// and the current cell. Views render it; marks live beside it in the model.
#include <string>
#include <vector>

namespace quillet {

class StringGrid {
 public:
  StringGrid(int colCount, int rowCount, int fixedRows, int fixedCols, int defaultWidth = 64);

  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(cells_.size()); }
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  // Adds empty rows or removes rows at the end.
  void SetRowCount(int rows);

  // Column first, then row, as the grid's cells are addressed everywhere.
  std::string& Cell(int col, int row) { return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col)); }
  const std::string& Cell(int col, int row) const {
    return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
  }
  void ClearRow(int row);

  int ColWidth(int col) const { return widths_.at(static_cast<std::size_t>(col)); }
  void SetColWidth(int col, int width) { widths_.at(static_cast<std::size_t>(col)) = width; }
  const std::vector<int>& ColWidths() const { return widths_; }

  int Row = 0;  // current row
  int Col = 0;  // current column

 private:
  int colCount_;
  int fixedRows_;
  int fixedCols_;
  std::vector<std::vector<std::string>> cells_;
  std::vector<int> widths_;
};

}  // namespace quillet
