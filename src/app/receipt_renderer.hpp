#pragma once
// The receipt renderer's working parts, one method per record kind; only the
// renderer's own sources include this (the interface is receipt_render.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include "app/receipt_render.hpp"

namespace quillet {

class ReceiptRenderer {
 public:
  ReceiptRenderer(const ReceiptToRender& in, ReceiptCells& out) : in_(in), out_(out) {}
  void Render();

 private:
  void ShowPayerRecords();

 private:
  // Marks the rows shown from the findings of the receipt: detail rows,
  // disease rows below `diseaseRows`, and the drugs a click looks up.
  void ApplyFindings(int diseaseRows);
  // Each line on the row the receipt's layout gives it; `diseaseRow` is one
  // past the last disease row shown.
  void ShowReceiptLine(const ClaimRecord& line, int& diseaseRow);
  // The header lines show only fields closed by a comma.
  void ShowHeaderRE(const ClaimRecord& f);
  void ShowHeaderHO(const ClaimRecord& f);
  // A public expense's KO line on row `row` of the totals grid.
  void ShowHeaderKO(const ClaimRecord& f, int row);
  // Days, points and copayment of an HO or KO line on row `row` of the totals grid.
  void ShowTotals(const ClaimRecord& f, int row, int copaymentField);
  void ShowDisease(const ClaimRecord& f, int row);
  // What the name column of an SY line's row reads: the master's name and
  // modifiers, or the uncoded text.
  std::string DiseaseName(const ClaimRecord& f);
  // A line of an organ donor's part, on the detail grid after the recipient's.
  void ShowDonorLine(const ClaimRecord& line, const DonorPart& part);
  void ShowDetailLine(const ClaimRecord& line, int row);
  // An SI, IY or TO line's row and the comment row it continues as; a CO line's row.
  void ShowDetailRows(const ClaimRecord& line);
  // A comment row: `f` holds the fields of a CO line (the row's category and
  // payer); its text is the one the check composed for the line `line` (or
  // the comment that line continues as).
  void ShowCommentLine(const ClaimRecord& f, int row, std::int64_t line, bool continuation);
  void EnsureDetailRow(int row);
  void EnsureDiseaseRow(int row);

  // Field `field` of the claim line being shown, for the error of a bad value.
  Place ShowingField(int field) const { return {in_.FileName, showingLine_, field}; }
  // A bad value on the line being shown: the field stays as written.
  void NoteBadValue(FileError bad) { out_.BadValues.push_back(std::move(bad)); }
  void NoteUncoded(std::string_view kind, std::string_view code) {
    out_.Uncoded.push_back({std::string(kind), std::string(code)});
  }
  std::string& Box(int n) { return out_.Boxes.at(static_cast<std::size_t>(n)); }

  const ReceiptToRender& in_;
  ReceiptCells& out_;
  std::int64_t showingLine_ = 0;  // line of the claim file being shown
};

}  // namespace quillet
