#include "app/string_grid.hpp"

namespace quillet {

StringGrid::StringGrid(int colCount, int rowCount, int fixedRows, int fixedCols, int defaultWidth)
    : Row(fixedRows), Col(fixedCols), colCount_(colCount), fixedRows_(fixedRows), fixedCols_(fixedCols),
      widths_(static_cast<std::size_t>(colCount), defaultWidth) {
  SetRowCount(rowCount);
}

void StringGrid::SetRowCount(int rows) {
  cells_.resize(static_cast<std::size_t>(rows), std::vector<std::string>(static_cast<std::size_t>(colCount_)));
  if (Row >= rows) Row = rows - 1;
}

void StringGrid::ClearRow(int row) {
  for (auto& cell : cells_.at(static_cast<std::size_t>(row))) cell.clear();
}

}  // namespace quillet
