#include "receipt/receipt_layout.hpp"

#include <algorithm>

namespace quillet {

ReceiptLayout::ReceiptLayout(const Receipt& receipt) : lines_(receipt.Lines()), places_(lines_.size()) {
  const ClaimRecord* first = lines_.data();
  auto place = [&](const ClaimRecord& line) -> LinePlace& { return places_[static_cast<std::size_t>(&line - first)]; };
  auto detailRow = [&](const ClaimRecord& line, DetailRowRole role, std::int32_t commentField = 0) {
    const auto row = static_cast<std::int32_t>(details_.size()) + 1;
    details_.push_back({&line, row, role, commentField});
    return row;
  };
  auto detail = [&](const ClaimRecord& line) {
    place(line) = {LayoutGrid::Detail, detailRow(line, DetailRowRole::Line), 0};
    if (line.Kind() == "CO") return;
    if (const int at = CommentContinuationField(line); at != 0)
      place(line).ContinuationRow = detailRow(line, DetailRowRole::Continuation, at);
  };
  // Rows in file order, as the check walks the lines and the window draws them.
  for (const ClaimRecord& line : lines_) {
    const std::string_view kind = line.Kind();
    if (const DonorPart* part = receipt.DonorPartOf(line)) {
      if (&line == part->Head) {
        const std::int32_t heading = detailRow(line, DetailRowRole::DonorHeading);
        // The part's own TI and TR, and its TS, stand on its heading row; a
        // second donor under one TI shares the TI of the part before it.
        for (const ClaimRecord* head : {part->Head, part->TI, part->TR, part->TS})
          if (head && receipt.DonorPartOf(*head) == part) place(*head) = {LayoutGrid::Detail, heading, 0};
      } else if (kind == "SY") {
        place(line) = {LayoutGrid::Detail, detailRow(line, DetailRowRole::DonorDisease), 0};
      } else if (IsDetailKind(kind) || kind == "CO") {
        detail(line);
      }
      continue;
    }
    if (kind == "SY") {
      diseases_.push_back(&line);
      place(line) = {LayoutGrid::Disease, static_cast<std::int32_t>(diseases_.size()), 0};
    } else if (IsDetailKind(kind) || kind == "CO") {
      detail(line);
    }
  }

  // The grid keeps the first HO and leaves out a repeated KO.
  totals_.push_back(receipt.HO().empty() ? nullptr : receipt.HO().front());
  if (totals_.front()) place(*totals_.front()) = {LayoutGrid::Totals, 1, 0};
  for (std::size_t n = 0; n < receipt.KO().size(); ++n) {
    if (RepeatedKo(receipt, n)) continue;
    totals_.push_back(receipt.KO()[n]);
    place(*receipt.KO()[n]) = {LayoutGrid::Totals, static_cast<std::int32_t>(totals_.size()), 0};
  }
}

const LinePlace& ReceiptLayout::PlaceOf(const ClaimRecord& line) const {
  static const LinePlace none;
  const ClaimRecord* first = lines_.data();
  if (&line < first || &line >= first + lines_.size()) return none;
  return places_[static_cast<std::size_t>(&line - first)];
}

const LinePlace& ReceiptLayout::PlaceOfLine(std::int64_t lineNumber) const {
  static const LinePlace none;
  const auto at = std::lower_bound(lines_.begin(), lines_.end(), lineNumber,
                                   [](const ClaimRecord& r, std::int64_t n) { return r.LineNumber() < n; });
  if (at == lines_.end() || at->LineNumber() != lineNumber) return none;
  return places_[static_cast<std::size_t>(at - lines_.begin())];
}

}  // namespace quillet
