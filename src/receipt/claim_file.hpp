#pragma once
// An open claim file: its facility header, the index of its receipts (one
// entry per RE line) and the reading of any receipt, or of all of them in one
// pass. Knows nothing of windows or of the uncoded-items list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "receipt/claim_kind.hpp"
#include "receipt/file_records.hpp"
#include "receipt/receipt.hpp"
#include "receipt/receipt_index.hpp"
#include "text/line_reader.hpp"
#include "text/error.hpp"

namespace quillet {

// The IR line's fields as written; a field is set by the last IR line that has
// it, closed by a comma.
struct FacilityHeader {
  std::optional<std::string> Prefecture;   // IR field 3
  std::optional<std::string> Institution;  // IR field 5
  std::optional<std::string> Name;         // IR field 7
  std::optional<std::string> ClaimMonth;   // IR field 8
};

// The message for a file of claims this program does not show (any kind but
// medical): it names the file and the kind.
FileError ClaimKindError(std::string sjisFileName, ClaimKind kind);

class ClaimFile {
 public:
  // The most lines one receipt may hold, its RE line included. A receipt is
  // read whole into memory; a real one, a month of a long hospital stay
  // included, has a few thousand lines at most. A longer one ends the index
  // and the pass with an error naming the line beyond the limit.
  static constexpr std::int64_t kMaxReceiptLines = 100'000;

  ClaimFile() = default;
  ClaimFile(ClaimFile&&) noexcept = default;
  ClaimFile& operator=(ClaimFile&&) noexcept = default;

  // Opens the file for reading; the error says why it cannot be read as a
  // file (missing, no regular file). The index and the facility header are
  // empty until BuildIndex.
  Status Open(const std::filesystem::path& path);
  // Closes the file; the index stays as the last pass left it.
  void Close();
  bool IsOpen() const { return reader_.IsOpen(); }

  // One pass over the whole file: the facility header and an entry for every
  // RE line. A receipt number that is not an integer costs only itself: the
  // receipt is indexed (number 0) and the value is listed in BadValues(). A
  // read that fails, a line too long or a receipt of too many lines leaves no
  // index (never half of one) and is the error.
  Status BuildIndex();
  // The receipt numbers of the last pass (BuildIndex or ForEachReceipt) that
  // are no integers, at RE field 2, each an error naming the file.
  const std::vector<FileError>& BadValues() const { return badValues_; }
  // Open and BuildIndex together.
  Status OpenIndexed(const std::filesystem::path& path) {
    if (Status opened = Open(path); !opened) return opened;
    return BuildIndex();
  }

  const FacilityHeader& Facility() const { return facility_; }
  // The header, the closing record and the sums it must match, of the last pass
  // (BuildIndex, or a whole pass: ForEachReceipt or NextReceipt to the end).
  const FileRecords& Records() const { return records_; }
  // What kind of claims the file holds, read by Open from its head.
  ClaimKind Kind() const { return kind_; }
  // A file the payer returned: by its name (IsReturnedFileName), or by the
  // records of the payer's (kinds no claim to submit holds) the last pass
  // found (Records().PayerRecordLine()). Every receipt read is told the
  // first (Receipt::InReturnedFile).
  bool ReturnedByName() const { return returnedByName_; }
  bool Returned() const { return returnedByName_ || records_.PayerRecordLine() != 0; }
  const ReceiptIndex& Index() const { return index_; }
  std::int32_t ReceiptCount() const { return static_cast<std::int32_t>(index_.size()); }
  // Position of the file's first line.
  std::int64_t StartPosition() const { return 0; }

  // Reads receipt n (0 <= n < ReceiptCount()) from its index position into
  // `out`, reusing its storage. Afterwards the file stands at the next RE line.
  // A read that fails, or a receipt of more than kMaxReceiptLines lines (a
  // file grown since the index), is the error naming the file and the line;
  // `out` then holds no receipt cut short, only the position.
  Status Read(std::int32_t n, Receipt& out);
  Result<Receipt> Read(std::int32_t n) {
    Receipt r;
    if (Status read = Read(n, r); !read) return read.Error();
    return r;
  }

  // Reads every receipt from the first RE line on, in one pass, handing each to
  // `visit` (the same object, refilled); `visit` returns false to stop early.
  // Lines before the first RE line belong to no receipt. A read that fails, a
  // line too long or a receipt of too many lines ends the pass with the error;
  // the receipt it cut short is not handed on.
  Status ForEachReceipt(const std::function<bool(const Receipt&)>& visit);

  // The same pass a receipt at a time, for passes that keep several receipts
  // at once: StartPass, then NextReceipt until it returns false (the end of
  // the file or a failed read: PassStatus tells them apart). Read and Seek in
  // between restart nothing: call StartPass again. BadValues() lists the
  // receipt numbers of the receipts read so far.
  void StartPass();
  bool NextReceipt(Receipt& out);
  // NextReceipt without out.Finish(), which the caller makes: a pass that
  // checks receipts on other threads has their lines cut there.
  bool NextReceiptLines(Receipt& out);
  // The error that ended the pass (a failed read, a line too long, a receipt
  // of too many lines), or Ok.
  Status PassStatus() const;

  // The reader under the file, for whole-file passes of their own.
  LineReader& Reader() { return reader_; }

 private:
  // Lists the receipt number of an RE line that is no integer.
  void NoteReceiptNumber(std::string_view reLine, std::int64_t lineNumber);
  // Takes a line of the pass into the file records.
  void NoteFileRecord(std::string_view text, std::int64_t lineNumber);
  // Keeps an RE line read by the pass as the start of the next receipt.
  void TakeReceiptStart(std::string_view reLine);
  // The error of a receipt that goes on past kMaxReceiptLines: `line` is the
  // first line beyond the limit, `reLine` the receipt's RE line.
  FileError TooManyLines(std::int64_t line, std::int64_t reLine) const;

  LineReader reader_;
  bool returnedByName_ = false;
  ClaimKind kind_ = ClaimKind::Medical;
  FacilityHeader facility_;
  FileRecords records_;
  ReceiptIndex index_;
  std::vector<FileError> badValues_;
  std::string sjisPath_;  // the file's name in its errors, made once by Open
  // The pass's RE line read last, which starts the next receipt.
  std::string passLine_;
  std::int64_t passLineNumber_ = 0;
  std::int32_t passPosition_ = 0;
  bool passPending_ = false;
  std::optional<FileError> passError_;  // a receipt of too many lines ended the pass
};

}  // namespace quillet
