// The window model's grid: cells read empty until written, references to a
// row's cells stay valid while the row grows, and cells outside are refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/string_grid.hpp"

namespace quillet {
namespace {

TEST(StringGrid, CellsKeepTheirPlaceAsARowGrowsAndReadEmptyUntilWritten) {
  StringGrid grid(48, 3, 1, 0);
  const StringGrid& shown = grid;
  EXPECT_EQ(shown.Cell(40, 1), "");
  grid.Set(40, 1, "");
  EXPECT_EQ(shown.Cell(40, 1), "");

  // A reference taken first, then cells far along the same row written.
  std::string& kind = grid.Cell(0, 1);
  kind = "IY";
  grid.Cell(47, 1) = "last";
  grid.Set(20, 1, "day");
  EXPECT_EQ(kind, "IY");
  kind = "SI";
  EXPECT_EQ(shown.Cell(0, 1), "SI");
  EXPECT_EQ(shown.Cell(20, 1), "day");
  // Assigning one cell from another of the same row, the other not yet made.
  grid.Cell(30, 1) = grid.Cell(9, 1) = "both";
  EXPECT_EQ(shown.Cell(30, 1), "both");

  // An empty text clears a written cell.
  grid.Set(47, 1, "");
  EXPECT_EQ(shown.Cell(47, 1), "");
  grid.ClearRow(1);
  for (int c = 0; c < 48; ++c) EXPECT_EQ(shown.Cell(c, 1), "") << c;
  kind = "kept";
  EXPECT_EQ(shown.Cell(0, 1), "kept");

  grid.SetRowCount(2);
  EXPECT_THROW(grid.Cell(0, 2), std::out_of_range);
  EXPECT_THROW(shown.Cell(48, 1), std::out_of_range);
  EXPECT_THROW(grid.Set(-1, 1, "x"), std::out_of_range);
  grid.SetRowCount(5);
  EXPECT_EQ(shown.Cell(0, 4), "");
  EXPECT_EQ(shown.Cell(0, 1), "kept");
}

}  // namespace
}  // namespace quillet
