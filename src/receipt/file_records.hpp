#pragma once
// The records that speak for a claim file as a whole, as written: its header
// (IR) and its closing record (GO), with the sums of its receipts that the
// closing record must match. Gathered by every pass over the file (the index
// and the whole-file pass alike), judged by the check.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "receipt/claim_record.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// The header as written: IR field 2 the payer (1 社保, 2 国保), 3 the
// prefecture, 5 the medical institution code, 8 the claim month, 9 the
// volume of a file split over several ("00" the first).
struct HeaderRecord {
  std::int64_t Line = 0;
  std::string Payer, Prefecture, Institution, ClaimMonth, Volume;
};

// The closing record as written: GO field 2 the receipts counted, 3 their
// points, 4 the volume of a file split over several.
struct ClosingRecord {
  std::int64_t Line = 0;
  std::string Count, Points, Volume;
};

class FileRecords;

// What makes a file one the payer returned, said once when it opens (CP932):
// its name, or its first record of the payer's with its line and kind, and
// what that means; empty for a file to submit.
std::string ReturnedFileNote(bool byName, const FileRecords& records);

class FileRecords {
 public:
  // Takes a line of the file (without its line end, with its line number),
  // in file order: IR is the header, RE begins a receipt, HO and KO count, GO
  // is the closing record. Other kinds (those Reads refuses) are left alone.
  // The line is not cut: only the fields wanted are looked for, as every pass
  // takes every line.
  void Note(std::string_view text, std::int64_t lineNumber);
  // True for the kinds Note reads, by the start of a line: what a pass cuts.
  // Also the kinds no claim to submit holds (a returned file's records of
  // the payer's), of which the first is kept.
  static bool Reads(std::string_view text) {
    if (text.size() < 3 || text[2] != ',') return false;
    // One switch on both letters: every pass asks this of every line.
    switch ((static_cast<unsigned char>(text[0]) << 8) | static_cast<unsigned char>(text[1])) {
      case ('I' << 8) | 'R': case ('R' << 8) | 'E': case ('H' << 8) | 'O': case ('K' << 8) | 'O': case ('G' << 8) | 'O':
        return true;
      case ('S' << 8) | 'I': case ('I' << 8) | 'Y': case ('S' << 8) | 'Y': case ('C' << 8) | 'O': case ('T' << 8) | 'O':
        return false;
      default:
        return IsPayerRecordKind(text.substr(0, 2));
    }
  }
  // Ends the pass at its last line.
  void Finish(std::int64_t lastLine);

  // The count the closing record must give: each receipt counts once for its
  // insurance (HO) and once for each public expense (KO).
  std::int64_t PayerLines() const { return payerLines_; }
  // The points it must give: each receipt's main payer's total, its HO line's,
  // or its first KO line's when it has no HO.
  std::int64_t MainPoints() const { return mainPoints_; }
  // False when a main payer's total is no number: the points cannot be summed.
  bool PointsReadable() const { return pointsReadable_; }
  std::int64_t Receipts() const { return receipts_; }
  // The first IR line, if the file has one.
  const std::optional<HeaderRecord>& Header() const { return header_; }
  // The first GO line, if the file has one, and how many it has.
  const std::optional<ClosingRecord>& Closing() const { return closing_; }
  int ClosingLines() const { return closingLines_; }
  // A receipt line after the GO line: the file goes on past its end.
  std::int64_t LineAfterClosing() const { return lineAfterClosing_; }
  std::int64_t LastLine() const { return lastLine_; }
  // The first line whose kind no claim to submit holds (0: none), its kind,
  // and how many such lines there are: a file the payer returned.
  std::int64_t PayerRecordLine() const { return payerRecordLine_; }
  const std::string& PayerRecordKind() const { return payerRecordKind_; }
  std::int64_t PayerRecords() const { return payerRecords_; }

 private:
  void EndReceipt();

  std::int64_t payerLines_ = 0, mainPoints_ = 0, receipts_ = 0;
  bool pointsReadable_ = true;
  // The receipt being read: the total of its HO line, or of its first KO
  // line, read as a number (-1: no number).
  bool inReceipt_ = false;
  std::optional<std::int64_t> hoPoints_, firstKoPoints_;
  std::optional<HeaderRecord> header_;
  std::optional<ClosingRecord> closing_;
  int closingLines_ = 0;
  std::int64_t lineAfterClosing_ = 0;
  std::int64_t lastLine_ = 0;
  std::int64_t payerRecordLine_ = 0, payerRecords_ = 0;
  std::string payerRecordKind_;
};

}  // namespace quillet
