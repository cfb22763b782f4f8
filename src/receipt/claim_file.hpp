#pragma once
// An open claim file: its facility header, the index of its receipts (one
// entry per RE line) and the reading of any receipt, or of all of them in one
// pass. Knows nothing of windows or of the uncoded-items list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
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
  // The byte position of the RE line of the receipt NextReceipt gave last.
  std::int64_t PassReceiptPosition() const { return passReceiptPosition_; }
  // The error that ended the pass (a failed read, a line too long, a receipt
  // of too many lines), or Ok.
  Status PassStatus() const;

  // The same pass in blocks of the file's bytes, for a pass that cuts the
  // lines on other threads: StartBlockPass, then NextBlock until it returns
  // false (PassStatus tells the end of the file from an error). A block holds
  // whole receipts as the file has them, line ends included, from an RE line
  // on; the last one runs to the end of the file. Only the line ends and the
  // RE lines are counted here: CutReceipts, safe on any thread, makes the
  // receipts, and NoteReceipt takes each one handed on, in file order, into
  // BadValues() and Records().
  struct ReceiptBlock {
    std::unique_ptr<char[]> Data;  // storage kept from block to block
    std::size_t Capacity = 0;
    std::size_t Size = 0;
    std::int64_t FilePosition = 0;   // of its first byte
    std::int64_t FirstLine = 0;      // the line number of its first line, an RE line
    std::int32_t FirstPosition = 0;  // the 0-based position of its first receipt
    std::int32_t Receipts = 0;
    bool Last = false;  // the file's end (or where a receipt too long stops the pass) is in it
    std::string_view Bytes() const { return {Data.get(), Size}; }
  };
  void StartBlockPass();
  bool NextBlock(ReceiptBlock& block);
  // Cuts the block's receipts into `receipts[0, count)`, viewing its bytes (a
  // receipt is Finished by the caller), reusing their storage. A line longer
  // than LineReader::kMaxLineBytes or a receipt of more than kMaxReceiptLines
  // lines is the error, with the receipts before it cut.
  Status CutReceipts(const ReceiptBlock& block, std::vector<Receipt>& receipts, std::size_t& count) const;
  // Takes a receipt of the block pass into BadValues() and Records(); called
  // in file order for every receipt handed on, with the receipt's lines that
  // the file records read (FileRecords::Reads: its RE line first), which the
  // checking thread gathers.
  struct RecordLine {
    std::string_view Text;
    std::int64_t Line = 0;
  };
  static void GatherRecordLines(const Receipt& receipt, std::vector<RecordLine>& into);
  void NoteReceipt(std::int32_t position, std::span<const RecordLine> lines);

  // The reader under the file, for whole-file passes of their own.
  LineReader& Reader() { return reader_; }

 private:
  // NextReceipt without out.Finish().
  bool NextReceiptLines(Receipt& out);
  // Lists the receipt number of an RE line that is no integer.
  void NoteReceiptNumber(std::string_view reLine, std::int64_t lineNumber);
  // Takes a line of the pass into the file records.
  void NoteFileRecord(std::string_view text, std::int64_t lineNumber);
  // Keeps an RE line read by the pass as the start of the next receipt.
  void TakeReceiptStart(std::string_view reLine, std::int64_t position);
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
  std::int64_t passLinePosition_ = 0, passReceiptPosition_ = 0;
  std::int32_t passPosition_ = 0;
  bool passPending_ = false;
  std::optional<FileError> passError_;  // a receipt of too many lines ended the pass
  // The block pass: the bytes read past the last block's end (the start of a
  // receipt not yet read whole), and the line and receipt they begin with.
  std::vector<char> carry_;
  std::int64_t blockLine_ = 0, blockFilePosition_ = 0;
  std::int32_t blockPosition_ = 0;
  bool blockEnded_ = false;  // a failed read or a receipt too long ends the pass with the block read last
  std::int64_t lastLine_ = 0;  // the file's last line, known once its last block is read
};

}  // namespace quillet
