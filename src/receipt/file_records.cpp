#include "receipt/file_records.hpp"

#include "text/number.hpp"

namespace quillet {

void FileRecords::Note(const ClaimRecord& line) {
  const std::string_view kind = line.Kind();
  if (kind == "IR") {
    if (!header_)
      header_ = HeaderRecord{line.LineNumber(),
                             std::string(line.Field(ir::Payer)),
                             std::string(line.Field(ir::Prefecture)),
                             std::string(line.Field(ir::Institution)),
                             std::string(line.Field(ir::ClaimMonth)),
                             std::string(line.Field(ir::Volume))};
  } else if (kind == "RE") {
    EndReceipt();
    inReceipt_ = true;
    ++receipts_;
    if (closing_ && lineAfterClosing_ == 0) lineAfterClosing_ = line.LineNumber();
  } else if (kind == "GO") {
    EndReceipt();
    if (closingLines_++ == 0)
      closing_ = ClosingRecord{line.LineNumber(), std::string(line.Field(go::Count)),
                               std::string(line.Field(go::Points)), std::string(line.Field(go::Volume))};
  } else if (inReceipt_ && (kind == "HO" || kind == "KO")) {
    ++payerLines_;
    const std::string_view total = line.Field(payer_line::TotalPoints);
    if (kind == "HO" && !hoPoints_) hoPoints_ = std::string(total);
    if (kind == "KO" && !firstKoPoints_) firstKoPoints_ = std::string(total);
  }
}

void FileRecords::EndReceipt() {
  if (!inReceipt_) return;
  inReceipt_ = false;
  const std::optional<std::string>& main = hoPoints_ ? hoPoints_ : firstKoPoints_;
  if (main) {
    const std::optional<std::int64_t> points = ReadCount(*main, 10);
    if (points && !main->empty())
      mainPoints_ += *points;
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
