#pragma once
// A grid as the window model sees it: texts by column and row, column widths
// and the current cell. Views render it; marks live beside it in the model.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class StringGrid {
 public:
  StringGrid(int colCount, int rowCount, int fixedRows, int fixedCols, int defaultWidth = 64);
  // Copies hold cells of their own (a snapshot of the window's grids).
  StringGrid(const StringGrid& other);
  StringGrid& operator=(const StringGrid& other);
  StringGrid(StringGrid&&) noexcept = default;
  StringGrid& operator=(StringGrid&&) noexcept = default;

  int ColCount() const { return colCount_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  // Adds empty rows or removes rows at the end.
  void SetRowCount(int rows);

  // Column first, then row, as the grid's cells are addressed everywhere. A
  // cell outside the grid is std::out_of_range. A reference stays valid until
  // its row is removed.
  std::string& Cell(int col, int row);
  const std::string& Cell(int col, int row) const;
  // Cell(col, row) = text, except that an empty text takes no room in a part
  // of a row never written: a receipt of many lines, most of whose fields are
  // empty, holds what its rows show and little more.
  void Set(int col, int row, std::string_view text);
  void ClearRow(int row);

  int ColWidth(int col) const { return widths_.at(static_cast<std::size_t>(col)); }
  void SetColWidth(int col, int width) { widths_.at(static_cast<std::size_t>(col)) = width; }
  const std::vector<int>& ColWidths() const { return widths_; }

  int Row = 0;  // current row
  int Col = 0;  // current column

 private:
  // A row's cells in blocks, each made when one of its cells is first written
  // (blocks never move, so references to cells stay valid as the row grows).
  static constexpr int kBlockCells = 8;
  using Block = std::array<std::string, kBlockCells>;
  using Cells = std::vector<std::unique_ptr<Block>>;
  // The row's block of the cell, checked against the grid; null when not made.
  const Block* FindBlock(int col, int row) const;

  int colCount_;
  int fixedRows_;
  int fixedCols_;
  std::vector<Cells> rows_;
  std::vector<int> widths_;
};

}  // namespace quillet
