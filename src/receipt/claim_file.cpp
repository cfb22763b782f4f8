#include "receipt/claim_file.hpp"

#include "text/cp932.hpp"
#include "text/encoding.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {

namespace {

// RE field 2, the receipt number.
constexpr std::int32_t kReceiptNumberField = 2;

}  // namespace

FileError ClaimKindError(std::string sjisFileName, ClaimKind kind) {
  return {std::move(sjisFileName), 0, 0,
          ToSjis(std::string(ClaimKindWord(kind)) + "の請求ファイルです。医科の請求ファイルだけを表示・点検します")};
}

Status ClaimFile::Open(const std::filesystem::path& path) {
  reader_.Close();
  kind_ = ClaimKind::Medical;
  index_.clear();
  badValues_.clear();
  facility_ = {};
  sjisPath_.clear();
  if (Status opened = reader_.Open(path); !opened) return opened;
  sjisPath_ = SjisPathName(path);
  {
    // By its ending only: the UTF-8 form, which every name has (a wide one too).
    const std::u8string name = path.filename().u8string();
    returnedByName_ = IsReturnedFileName(std::string(name.begin(), name.end()));
  }
  // A file in another encoding is not read at all: its names would be
  // garbled and its codes judged as if they were right.
  if (Status text = ExpectCp932Text(path); !text) {
    reader_.Close();
    return text;
  }
  kind_ = ReadClaimKind(reader_);
  reader_.Seek(StartPosition(), 1);
  return {};
}

void ClaimFile::Close() { reader_.Close(); }

FileError ClaimFile::TooManyLines(std::int64_t line, std::int64_t reLine) const {
  return {sjisPath_, line, 0,
          ToSjis("レセプトの行が多すぎます（上限" + std::to_string(kMaxReceiptLines) + "行、" + std::to_string(reLine) +
                 "行目からのレセプト）")};
}

Status ClaimFile::PassStatus() const {
  if (passError_) return *passError_;
  return reader_.ReadStatus();
}

Status ClaimFile::BuildIndex() {
  index_.clear();
  badValues_.clear();
  facility_ = {};
  records_ = {};
  if (!reader_.IsOpen()) return {};
  reader_.Seek(StartPosition(), 1);
  try {
    // Fields are views of the line: no text is copied except what the index
    // and the facility header keep. Both take only fields closed by a comma.
    std::string_view text;
    ClaimRecord record;
    std::int64_t receiptLines = 0;  // lines of the receipt read last; 0 before the first RE line
    std::int64_t reLine = 0;
    for (;;) {
      const std::int64_t position = reader_.Tell();
      if (!reader_.ReadLine(text)) break;
      if (text.starts_with("RE,")) {
        receiptLines = 1;
        reLine = reader_.LineNumber();
      } else if (receiptLines > 0 && ++receiptLines > kMaxReceiptLines) {
        // The window reads a receipt whole: this one could not be shown.
        index_.clear();
        return TooManyLines(reader_.LineNumber(), reLine);
      }
      if (text.size() < 3 || text[2] != ',') continue;
      if (!FileRecords::Reads(text)) continue;
      records_.Note(text, reader_.LineNumber());
      if (text[0] == 'I' && text[1] == 'R') {
        record.Assign(text, reader_.LineNumber());
        if (record.Closed(ir::Prefecture)) facility_.Prefecture = std::string(record.Field(ir::Prefecture));
        if (record.Closed(ir::Institution)) facility_.Institution = std::string(record.Field(ir::Institution));
        if (record.Closed(ir::InstitutionName)) facility_.Name = std::string(record.Field(ir::InstitutionName));
        if (record.Closed(ir::ClaimMonth)) facility_.ClaimMonth = std::string(record.Field(ir::ClaimMonth));
      } else if (text[0] == 'R' && text[1] == 'E') {
        record.Assign(text, reader_.LineNumber());
        ReceiptIndexEntry entry;
        entry.FilePosition = position;
        entry.LineNumber = reader_.LineNumber();
        Result<std::int32_t> number =
            ReadInt(record.ClosedField(re::ReceiptNumber), {sjisPath_, entry.LineNumber, kReceiptNumberField});
        if (number)
          entry.ReceiptNumber = number.Value();
        else  // the receipt stays in the index; its number shows as written
          badValues_.push_back(number.Error());
        entry.PatientName = record.ClosedField(re::PatientName);
        entry.ChartNumber = record.ClosedField(re::ChartNumber);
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
  records_.Finish(reader_.LineNumber());
  index_.shrink_to_fit();
  if (!index_.empty()) reader_.Seek(index_[0].FilePosition, index_[0].LineNumber);
  return {};
}

Status ClaimFile::Read(std::int32_t n, Receipt& out) {
  out.Clear();
  out.Position = n;
  out.InReturnedFile = returnedByName_;
  const ReceiptIndexEntry entry = index_.at(static_cast<std::size_t>(n));
  reader_.Seek(entry.FilePosition, entry.LineNumber);
  std::string_view text;
  // What ends the receipt short: a failed read, or a file grown since the
  // index past the lines a receipt may hold.
  const auto cutShort = [&](FileError error) -> Status {
    out.Clear();
    out.Position = n;
    return error;
  };
  for (std::int64_t lines = 0;;) {
    const std::int64_t before = reader_.Tell();
    if (!reader_.ReadLine(text)) break;
    if (lines > 0 && text.starts_with("RE,")) {
      reader_.Seek(before, reader_.LineNumber());
      break;
    }
    if (++lines > kMaxReceiptLines) return cutShort(TooManyLines(reader_.LineNumber(), entry.LineNumber));
    out.Add(text, reader_.LineNumber());
  }
  if (Status read = reader_.ReadStatus(); !read) return cutShort(read.Error());
  out.Finish();
  return {};
}

void ClaimFile::NoteReceiptNumber(std::string_view reLine, std::int64_t lineNumber) {
  // The receipt is checked all the same; its number is listed as the index lists it.
  // Field 2 when a comma closes it, as the index reads it: found directly,
  // since the pass reads every RE line here, on the one reading thread.
  std::string_view number;
  if (const std::size_t first = reLine.find(','); first != std::string_view::npos)
    if (const std::size_t second = reLine.find(',', first + 1); second != std::string_view::npos)
      number = reLine.substr(first + 1, second - first - 1);
  if (Result<std::int32_t> read = ReadInt(number, {sjisPath_, lineNumber, kReceiptNumberField}); !read)
    badValues_.push_back(read.Error());
}

void ClaimFile::TakeReceiptStart(std::string_view reLine) {
  passLine_.assign(reLine);
  passLineNumber_ = reader_.LineNumber();
  passPending_ = true;
  NoteReceiptNumber(passLine_, passLineNumber_);
  NoteFileRecord(passLine_, passLineNumber_);
}

void ClaimFile::NoteFileRecord(std::string_view text, std::int64_t lineNumber) {
  if (FileRecords::Reads(text)) records_.Note(text, lineNumber);
}

void ClaimFile::StartPass() {
  badValues_.clear();
  records_ = {};
  passPending_ = false;
  passError_.reset();
  passPosition_ = 0;
  if (!reader_.IsOpen()) return;
  reader_.Seek(StartPosition(), 1);
  // Lines before the first RE line belong to no receipt.
  std::string_view text;
  while (reader_.ReadLine(text)) {
    if (text.starts_with("RE,")) {
      TakeReceiptStart(text);
      return;
    }
    NoteFileRecord(text, reader_.LineNumber());
  }
  records_.Finish(reader_.LineNumber());
}

bool ClaimFile::NextReceipt(Receipt& out) {
  if (!NextReceiptLines(out)) return false;
  out.Finish();
  return true;
}

bool ClaimFile::NextReceiptLines(Receipt& out) {
  if (!passPending_) return false;
  out.Clear();
  out.Position = passPosition_++;
  out.InReturnedFile = returnedByName_;
  out.Add(passLine_, passLineNumber_);
  passPending_ = false;
  std::string_view text;
  std::int64_t lines = 1;
  bool more = false;
  while (reader_.ReadLine(text)) {
    if (text.starts_with("RE,")) {
      TakeReceiptStart(text);
      more = true;
      break;
    }
    if (++lines > kMaxReceiptLines) {
      // Not handed on: the pass ends here with the error.
      passError_ = TooManyLines(reader_.LineNumber(), passLineNumber_);
      return false;
    }
    NoteFileRecord(text, reader_.LineNumber());
    out.Add(text, reader_.LineNumber());
  }
  if (!more) records_.Finish(reader_.LineNumber());
  // A receipt cut short by a failed read is not handed on.
  return !reader_.Failed();
}

Status ClaimFile::ForEachReceipt(const std::function<bool(const Receipt&)>& visit) {
  badValues_.clear();
  if (!reader_.IsOpen()) return {};
  StartPass();
  Receipt receipt;
  while (NextReceipt(receipt))
    if (!visit(receipt)) return {};
  return PassStatus();
}

}  // namespace quillet
