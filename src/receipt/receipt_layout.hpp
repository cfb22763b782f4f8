#pragma once
// Where a receipt's records stand on the windows' grids, computed once from
// the receipt: every SY line of the recipient is a row of the disease grid;
// every SI/IY/TO line a row of the detail grid, followed by a row for the
// comment it continues as; every CO line a detail row. Each donor part follows
// the recipient's detail rows: a heading row (its TI, TR and TS lines), a row
// for each of the donor's SY lines, then its detail rows. The HO line is row 1
// of the totals grid, each public expense's KO line (a repeated one has none)
// the row after the one before. Findings name lines; the windows place them
// through this.
#include <cstdint>
#include <span>
#include <vector>

#include "receipt/receipt.hpp"

namespace quillet {

enum class LayoutGrid : std::uint8_t { None, Detail, Disease, Totals };

// What a row of the detail grid shows of its record.
enum class DetailRowRole : std::uint8_t {
  Line,          // an SI, IY, TO or CO line
  Continuation,  // the comment an SI, IY or TO line continues as
  DonorHeading,  // the heading of a donor part (Record its head line)
  DonorDisease,  // an SY line of a donor part
};

struct DetailRow {
  const ClaimRecord* Record = nullptr;
  std::int32_t Row = 0;  // 1-based row of the detail grid
  DetailRowRole Role = DetailRowRole::Line;
  // The field of the detail line that holds the comment code, for a
  // Continuation row (CommentContinuationField); 0 otherwise.
  std::int32_t CommentField = 0;
};

// Where one line of the receipt stands.
struct LinePlace {
  LayoutGrid Grid = LayoutGrid::None;
  std::int32_t Row = 0;              // 1-based row of Grid; 0 with Grid None
  std::int32_t ContinuationRow = 0;  // detail row of the comment the line continues as; 0 when none
};

class ReceiptLayout {
 public:
  ReceiptLayout() = default;
  // Views the receipt's records: the receipt must outlive the layout and not
  // be read again while the layout is used.
  explicit ReceiptLayout(const Receipt& receipt);

  // The rows of the detail grid, in row order (Row is the index plus one).
  const std::vector<DetailRow>& DetailRows() const { return details_; }
  // The SY lines on the disease grid, in row order.
  const std::vector<const ClaimRecord*>& DiseaseRows() const { return diseases_; }
  // Row 1 the HO line (null without one), then the KO lines of the public expenses.
  const std::vector<const ClaimRecord*>& TotalsRows() const { return totals_; }

  // Where a line of the receipt stands; Grid None for a line without a row
  // (RE, a repeated HO or KO, kinds the grids do not show).
  const LinePlace& PlaceOf(const ClaimRecord& line) const;
  // The same, found by the line's number in the file.
  const LinePlace& PlaceOfLine(std::int64_t lineNumber) const;
  // The row of the totals grid of a payer (0 the insurance, n the n-th public
  // expense), whether or not the receipt has a line for it.
  static std::int32_t TotalsRowOfPayer(int payer) { return payer + 1; }

 private:
  std::span<const ClaimRecord> lines_;
  std::vector<LinePlace> places_;  // by index in lines_
  std::vector<DetailRow> details_;
  std::vector<const ClaimRecord*> diseases_;
  std::vector<const ClaimRecord*> totals_;
};

}  // namespace quillet
