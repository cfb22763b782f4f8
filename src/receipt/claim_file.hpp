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

#include "receipt/receipt.hpp"
#include "receipt/receipt_index.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {

// The IR line's fields as written; a field is set by the last IR line that has
// it, closed by a comma.
struct FacilityHeader {
  std::optional<std::string> Prefecture;   // IR field 3
  std::optional<std::string> Institution;  // IR field 5
  std::optional<std::string> Name;         // IR field 7
  std::optional<std::string> ClaimMonth;   // IR field 8
};

class ClaimFile {
 public:
  ClaimFile() = default;
  ClaimFile(ClaimFile&&) noexcept = default;
  ClaimFile& operator=(ClaimFile&&) noexcept = default;

  // Opens the file for reading; false when it cannot be read as a file. The
  // index and the facility header are empty until BuildIndex.
  bool Open(const std::filesystem::path& path);
  // Closes the file; the index stays as the last pass left it.
  void Close();
  bool IsOpen() const { return reader_.IsOpen(); }

  // One pass over the whole file: the facility header and an entry for every
  // RE line. A receipt number that is not an integer costs only itself: the
  // receipt is indexed (number 0) and the value is listed in BadValues().
  void BuildIndex();
  const std::vector<BadValue>& BadValues() const { return badValues_; }
  // Open and BuildIndex together.
  bool OpenIndexed(const std::filesystem::path& path) {
    if (!Open(path)) return false;
    BuildIndex();
    return true;
  }

  const FacilityHeader& Facility() const { return facility_; }
  const ReceiptIndex& Index() const { return index_; }
  std::int32_t ReceiptCount() const { return static_cast<std::int32_t>(index_.size()); }
  // Position of the file's first line.
  std::int64_t StartPosition() const { return 0; }

  // Reads receipt n (0 <= n < ReceiptCount()) from its index position into
  // `out`, reusing its storage. Afterwards the file stands at the next RE line.
  void Read(std::int32_t n, Receipt& out);
  Receipt Read(std::int32_t n) {
    Receipt r;
    Read(n, r);
    return r;
  }

  // Reads every receipt from the first RE line on, in one pass, handing each to
  // `visit` (the same object, refilled); `visit` returns false to stop early.
  // Lines before the first RE line belong to no receipt.
  void ForEachReceipt(const std::function<bool(const Receipt&)>& visit);

  // The same pass a receipt at a time, for passes that keep several receipts
  // at once: StartPass, then NextReceipt until it returns false (the end of
  // the file). Read and Seek in between restart nothing: call StartPass again.
  void StartPass();
  bool NextReceipt(Receipt& out);

  // The reader under the file, for whole-file passes of their own.
  LineReader& Reader() { return reader_; }

 private:
  LineReader reader_;
  FacilityHeader facility_;
  ReceiptIndex index_;
  std::vector<BadValue> badValues_;
  // The pass's RE line read last, which starts the next receipt.
  std::string passLine_;
  std::int64_t passLineNumber_ = 0;
  std::int32_t passPosition_ = 0;
  bool passPending_ = false;
};

}  // namespace quillet
