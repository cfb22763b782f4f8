#include "receipt/claim_file.hpp"

#include "receipt/claim_line.hpp"
#include "text/number.hpp"

namespace quillet {

namespace {

// RE field 2, the receipt number.
constexpr std::int32_t kReceiptNumberField = 2;

}  // namespace

Status ClaimFile::Open(const std::filesystem::path& path) {
  reader_.Close();
  index_.clear();
  badValues_.clear();
  facility_ = {};
  return reader_.Open(path);
}

void ClaimFile::Close() { reader_.Close(); }

Status ClaimFile::BuildIndex() {
  index_.clear();
  badValues_.clear();
  facility_ = {};
  if (!reader_.IsOpen()) return {};
  reader_.Seek(StartPosition(), 1);
  try {
    // Fields are cut as views of the line: no text is copied except what the
    // index and the facility header keep.
    std::string_view text;
    std::string_view f[13];  // fields 2 .. 14
    for (;;) {
      const std::int64_t position = reader_.Tell();
      if (!reader_.ReadLine(text)) break;
      if (text.size() < 3 || text[2] != ',') continue;
      const std::string_view rest = text.substr(3);
      if (text[0] == 'I' && text[1] == 'R') {
        const int n = CutClaimFields(rest, false, f, 7);
        if (n >= 2) facility_.Prefecture = std::string(f[1]);
        if (n >= 4) facility_.Institution = std::string(f[3]);
        if (n >= 6) facility_.Name = std::string(f[5]);
        if (n >= 7) facility_.ClaimMonth = std::string(f[6]);
      } else if (text[0] == 'R' && text[1] == 'E') {
        CutClaimFields(rest, false, f, 13);
        ReceiptIndexEntry entry;
        entry.FilePosition = position;
        entry.LineNumber = reader_.LineNumber();
        try {
          entry.ReceiptNumber = StrToInt(f[0]);
        } catch (const ConversionError& e) {
          // The receipt stays in the index; its number shows as written.
          badValues_.push_back({entry.LineNumber, e.what(), kReceiptNumberField});
        }
        entry.PatientName = f[3];
        entry.ChartNumber = f[12];
        index_.push_back(entry);
      }
    }
  } catch (...) {
    // Never half an index: the clerk would walk a file cut short.
    index_.clear();
    throw;
  }
  if (Status read = reader_.ReadStatus(); !read) {
    index_.clear();
    return read;
  }
  index_.shrink_to_fit();
  if (!index_.empty()) reader_.Seek(index_[0].FilePosition, index_[0].LineNumber);
  return {};
}

void ClaimFile::Read(std::int32_t n, Receipt& out) {
  out.Clear();
  out.Position = n;
  const ReceiptIndexEntry entry = index_.at(static_cast<std::size_t>(n));
  reader_.Seek(entry.FilePosition, entry.LineNumber);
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

Status ClaimFile::ForEachReceipt(const std::function<bool(const Receipt&)>& visit) {
  badValues_.clear();
  if (!reader_.IsOpen()) return {};
  reader_.Seek(StartPosition(), 1);
  Receipt receipt;
  bool inReceipt = false;
  std::int32_t position = 0;
  std::string_view text;
  while (reader_.ReadLine(text)) {
    if (text.starts_with("RE,")) {
      if (inReceipt) {
        receipt.Finish();
        if (!visit(receipt)) return {};
        ++position;
      }
      // The receipt is checked all the same; its number is listed as the index lists it.
      std::string_view number;
      CutClaimFields(text.substr(3), false, &number, 1);
      if (!IsInteger(number)) {
        try {
          StrToInt(number);
        } catch (const ConversionError& e) {
          badValues_.push_back({reader_.LineNumber(), e.what(), kReceiptNumberField});
        }
      }
      receipt.Clear();
      receipt.Position = position;
      inReceipt = true;
    }
    if (inReceipt) receipt.Add(text, reader_.LineNumber());
  }
  if (Status read = reader_.ReadStatus(); !read) return read;
  if (inReceipt) {
    receipt.Finish();
    visit(receipt);
  }
  return {};
}

}  // namespace quillet
