#include "app/string_grid.hpp"

#include <stdexcept>

namespace quillet {

StringGrid::StringGrid(int colCount, int rowCount, int fixedRows, int fixedCols, int defaultWidth)
    : Row(fixedRows), Col(fixedCols), colCount_(colCount), fixedRows_(fixedRows), fixedCols_(fixedCols),
      widths_(static_cast<std::size_t>(colCount), defaultWidth) {
  SetRowCount(rowCount);
}

StringGrid::StringGrid(const StringGrid& other)
    : Row(other.Row),
      Col(other.Col),
      colCount_(other.colCount_),
      fixedRows_(other.fixedRows_),
      fixedCols_(other.fixedCols_),
      widths_(other.widths_) {
  rows_.reserve(other.rows_.size());
  for (const Cells& row : other.rows_) {
    Cells& copy = rows_.emplace_back();
    copy.reserve(row.size());
    for (const auto& block : row) copy.push_back(block ? std::make_unique<Block>(*block) : nullptr);
  }
}

StringGrid& StringGrid::operator=(const StringGrid& other) {
  if (this != &other) *this = StringGrid(other);
  return *this;
}

void StringGrid::SetRowCount(int rows) {
  rows_.resize(static_cast<std::size_t>(rows));
  if (Row >= rows) Row = rows - 1;
}

const StringGrid::Block* StringGrid::FindBlock(int col, int row) const {
  const Cells& cells = rows_.at(static_cast<std::size_t>(row));
  if (col < 0 || col >= colCount_) throw std::out_of_range("StringGrid column");
  const auto block = static_cast<std::size_t>(col / kBlockCells);
  return block < cells.size() ? cells[block].get() : nullptr;
}

std::string& StringGrid::Cell(int col, int row) {
  const Block* found = FindBlock(col, row);
  Cells& cells = rows_[static_cast<std::size_t>(row)];
  const auto block = static_cast<std::size_t>(col / kBlockCells);
  if (found == nullptr) {
    if (block >= cells.size()) cells.resize(block + 1);
    cells[block] = std::make_unique<Block>();
  }
  return (*cells[block])[static_cast<std::size_t>(col % kBlockCells)];
}

const std::string& StringGrid::Cell(int col, int row) const {
  static const std::string empty;
  const Block* found = FindBlock(col, row);
  return found ? (*found)[static_cast<std::size_t>(col % kBlockCells)] : empty;
}

void StringGrid::Set(int col, int row, std::string_view text) {
  if (text.empty() && FindBlock(col, row) == nullptr) return;
  Cell(col, row).assign(text);
}

void StringGrid::ClearRow(int row) {
  // The blocks stay: references to the row's cells stay valid.
  for (auto& block : rows_.at(static_cast<std::size_t>(row)))
    if (block)
      for (std::string& cell : *block) cell.clear();
}

}  // namespace quillet
