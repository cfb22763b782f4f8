/*
 * Tallies a claim file's receipts as its lines go by, and words the note shown for a returned
 * file. Note takes the lines in file order and holds one open receipt at a time, whose points join
 * the sum only when the next RE or GO line, or Finish, closes it. The point sum is therefore
 * complete only after Finish.
 */
#include "receipt/file_records.hpp"

#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// Field n (field 1 the kind) of a line as ClaimRecord::Field reads it. A
// byte at a time: the fields wanted stand a few bytes into short lines.
std::string_view FieldOf(std::string_view text, int n) {
  std::size_t i = 0;
  for (int k = 1; k < n; ++i) {
    if (i == text.size()) return {};
    if (text[i] == ',') ++k;
  }
  // Here i is just past comma n - 1: in "HO,12,7" with n = 2 it is 3, giving "12".
  std::size_t end = i;
  while (end < text.size() && text[end] != ',') ++end;
  return text.substr(i, end - i);
}

}  // namespace

std::string ReturnedFileNote(bool byName, const FileRecords& records) {
  if (!byName && records.PayerRecordLine() == 0) return {};
  std::string note = ToSjis("審査支払機関から返戻されたファイルです（");
  if (byName) note += ToSjis("名前が .HEN か .SAH");
  if (byName && records.PayerRecordLine() != 0) note += ToSjis("、");
  if (records.PayerRecordLine() != 0)
    note += ToSjis("請求にない記録 ") + records.PayerRecordKind() + ' ' + std::to_string(records.PayerRecordLine()) +
            ToSjis("行目ほか ") + std::to_string(records.PayerRecords()) + ToSjis(" 行");
  note += ToSjis("）。審査支払機関の記録はレセプトごとにそのまま示し、HO・KOの繰り返しは確かめていません");
  return note;
}

void FileRecords::Note(std::string_view text, std::int64_t lineNumber) {
  if (!Reads(text)) return;
  // A kind of two letters before the comma: its letters tell it.
  const char first = text[0];
  if (IsPayerRecordKind(text.substr(0, 2))) {
    if (payerRecords_++ == 0) {
      payerRecordLine_ = lineNumber;
      payerRecordKind_ = std::string(text.substr(0, 2));
    }
    return;
  }
  auto field = [&](int n) { return std::string(FieldOf(text, n)); };
  if (first == 'I') {
    if (!header_)
      header_ = HeaderRecord{lineNumber,         field(ir::Payer),      field(ir::Prefecture),
                             field(ir::Institution), field(ir::ClaimMonth), field(ir::Volume)};
  } else if (first == 'R') {
    EndReceipt();
    inReceipt_ = true;
    ++receipts_;
    if (closing_ && lineAfterClosing_ == 0) lineAfterClosing_ = lineNumber;
  } else if (first == 'G') {
    // With the receipt closed, HO and KO lines after a GO are not counted until another RE.
    EndReceipt();
    if (closingLines_++ == 0)
      closing_ = ClosingRecord{lineNumber, field(go::Count), field(go::Points), field(go::Volume)};
  } else if (inReceipt_) {  // HO or KO
    ++payerLines_;
    std::optional<std::int64_t>& points = first == 'H' ? hoPoints_ : firstKoPoints_;
    // The first line of each sort decides: -1 fills the slot too, so a later line cannot replace
    // an unreadable total.
    if (!points) {
      const std::string_view total = FieldOf(text, payer_line::TotalPoints);
      points = total.empty() ? std::nullopt : ReadCount(total, 10);
      if (!points) points = -1;
    }
  }
}

void FileRecords::EndReceipt() {
  if (!inReceipt_) return;
  inReceipt_ = false;
  // HO 500 with KO 300 adds 500. An HO of -1 still wins over a readable KO and marks the points
  // unreadable; a receipt with neither adds nothing.
  const std::optional<std::int64_t>& main = hoPoints_ ? hoPoints_ : firstKoPoints_;
  if (main) {
    if (*main >= 0)
      mainPoints_ += *main;
    else
      pointsReadable_ = false;
  }
  hoPoints_.reset();
  firstKoPoints_.reset();
}

void FileRecords::Finish(std::int64_t lastLine) {
  EndReceipt();
  lastLine_ = lastLine;
}

}  // namespace quillet
