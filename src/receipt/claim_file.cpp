#include "receipt/claim_file.hpp"

#include "text/number.hpp"

namespace quillet {

bool ClaimFile::Open(const std::filesystem::path& path) {
  Close();
  return reader_.Open(path);
}

void ClaimFile::Close() {
  reader_.Close();
  index_.clear();
  facility_ = {};
}

void ClaimFile::BuildIndex() {
  index_.clear();
  facility_ = {};
  if (!reader_.IsOpen()) return;
  reader_.Seek(StartPosition(), 1);
  TextLine text;
  ClaimRecord record;
  try {
    while (reader_.ReadLine(text)) {
      // Only IR and RE lines matter here: look at the kind before cutting the line.
      if (text.Text.size() < 3 || text.Text[2] != ',') continue;
      const std::string_view kind = std::string_view(text.Text).substr(0, 2);
      if (kind == "IR") {
        record.Assign(text.Text, text.Number);
        auto set = [&](std::optional<std::string>& to, int n) {
          if (record.Closed(n)) to = std::string(record.Field(n));
        };
        set(facility_.Prefecture, 3);
        set(facility_.Institution, 5);
        set(facility_.Name, 7);
        set(facility_.ClaimMonth, 8);
      } else if (kind == "RE") {
        record.Assign(text.Text, text.Number);
        ClaimIndexEntry entry;
        entry.FilePosition = text.Position;
        entry.LineNumber = text.Number;
        entry.ReceiptNumber = StrToInt(record.ClosedField(field::ReceiptNumber));
        entry.PatientName = std::string(record.ClosedField(field::PatientName));
        entry.ChartNumber = std::string(record.ClosedField(field::ChartNumber));
        index_.push_back(std::move(entry));
      }
    }
  } catch (...) {
    // Never half an index: the clerk would walk a file cut short.
    index_.clear();
    throw;
  }
  if (!index_.empty()) reader_.Seek(index_[0].FilePosition, static_cast<std::int32_t>(index_[0].LineNumber));
}

void ClaimFile::Read(std::int32_t n, Receipt& out) {
  out.Clear();
  out.Position = n;
  const ClaimIndexEntry& entry = index_.at(static_cast<std::size_t>(n));
  reader_.Seek(entry.FilePosition, static_cast<std::int32_t>(entry.LineNumber));
  std::string_view text;
  bool first = true;
  for (;;) {
    const std::int64_t before = reader_.Tell();
    if (!reader_.ReadLine(text)) break;
    if (!first && text.starts_with("RE,")) {
      reader_.Seek(before, reader_.LineNumber());
      break;
    }
    first = false;
    out.Add(text, reader_.LineNumber());
  }
  out.Finish();
}

void ClaimFile::ForEachReceipt(const std::function<bool(const Receipt&)>& visit) {
  if (!reader_.IsOpen()) return;
  reader_.Seek(StartPosition(), 1);
  Receipt receipt;
  bool inReceipt = false;
  std::int32_t position = 0;
  std::string_view text;
  while (reader_.ReadLine(text)) {
    if (text.starts_with("RE,")) {
      if (inReceipt) {
        receipt.Finish();
        if (!visit(receipt)) return;
        ++position;
      }
      receipt.Clear();
      receipt.Position = position;
      inReceipt = true;
    }
    if (inReceipt) receipt.Add(text, reader_.LineNumber());
  }
  if (inReceipt) {
    receipt.Finish();
    visit(receipt);
  }
}

}  // namespace quillet
