#pragma once
// One receipt as the claim file holds it: the RE line and every line after it
// up to the next RE line, each kept whole with its true line number, and the
// records sorted by kind. Nothing of a window in it: the window renders it, the
// checks judge it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "receipt/claim_record.hpp"

namespace quillet {

// Where a detail line continues as a comment line: the number of the field
// (5, 8 or 9) that holds a comment code, or 0.
int CommentContinuationField(const ClaimRecord& detail);
// True for SI, IY and TO.
bool IsDetailKind(std::string_view kind);

class Receipt {
 public:
  Receipt() = default;
  // Records view the receipt's own copy of its lines: a copy would point into
  // the original, so receipts move but do not copy.
  Receipt(const Receipt&) = delete;
  Receipt& operator=(const Receipt&) = delete;
  Receipt(Receipt&&) noexcept = default;
  Receipt& operator=(Receipt&&) noexcept = default;

  // Builds a receipt from lines already cut; the first should be its RE line.
  // Used by the claim file and by tests that need no file. The lines are
  // copied; the records are ready after Finish.
  void Clear();
  void Add(std::string_view text, std::int64_t lineNumber);
  void Finish();

  // 0-based position of the receipt in its file.
  std::int32_t Position = 0;

  // Every line in file order, kinds the program does not read included.
  std::span<const ClaimRecord> Lines() const { return lines_; }
  // The RE line (an empty record when the receipt has none).
  const ClaimRecord& RE() const;
  // HO lines (one in a well-formed receipt), KO lines, SY lines.
  const std::vector<const ClaimRecord*>& HO() const { return ho_; }
  const std::vector<const ClaimRecord*>& KO() const { return ko_; }
  const std::vector<const ClaimRecord*>& SY() const { return sy_; }
  // SI, IY, TO and CO lines in file order: the rows of the detail grid.
  const std::vector<const ClaimRecord*>& Details() const { return details_; }

  std::string_view ChartNumber() const { return RE().Field(field::ChartNumber); }
  std::string_view PatientName() const { return RE().Field(field::PatientName); }

 private:
  // Every line's text one after another (a vector: its bytes stay where they
  // are when the receipt moves), and where each line starts in it. Storage is
  // kept when the receipt is cleared, so a pass reuses one receipt (but that of
  // a receipt of more than a thousand lines or 256 KB goes).
  std::vector<char> text_;
  std::vector<std::size_t> starts_;
  std::vector<ClaimRecord> lines_;
  std::vector<const ClaimRecord*> ho_, ko_, sy_, details_;
  const ClaimRecord* re_ = nullptr;
};

// Row numbers of the windows' grids, as the receipt's records fill them: every
// SY line is a disease row; every SI/IY/TO line a detail row, followed by a
// comment row when it continues as a comment line; every CO line a detail row.
struct DetailRow {
  const ClaimRecord* Record = nullptr;
  std::int32_t Row = 0;        // 1-based row of the detail grid
  bool CommentOfDetail = false;  // the comment row a detail line continues as
};
std::vector<DetailRow> DetailRowsOf(const Receipt& receipt);

// The comment line a detail line continues as, written out as a CO line:
// category, payer, the comment code and the text that follows it (fields 2-5).
// A ClaimRecord of it views the returned text, which must outlive the record.
std::string ContinuationCommentLine(const ClaimRecord& detail, int commentField);

}  // namespace quillet
