#include "receipt/claim_file.hpp"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/cp932.hpp"
#include "text/encoding.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {

namespace {

// RE field 2, the receipt number.
constexpr std::int32_t kReceiptNumberField = 2;

// What the block pass reads at a time: few reads, and a block of about a
// hundred receipts for a checking thread (the ordered thread that checks a
// block itself while it waits keeps the others waiting no longer than that).
constexpr std::size_t kBlockRead = 64 * 1024;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Whether a receipt starts at b[i], 0 < i: an RE line after a line end.
bool ReceiptStartsAt(const char* b, std::size_t n, std::size_t i) {
  return i + 2 < n && IsLineEnd(b[i - 1]) && b[i] == 'R' && b[i + 1] == 'E' && b[i + 2] == ',';
}

// The line ends in b[0, n) (LF, CR LF or a lone CR; a CR at the end counts:
// a block ends before an RE line or at the end of the file) and the receipts
// that start after b[0]. Every byte of the file passes here on the reading
// thread: 16 at a time where SSE2 is.
void CountBlock(const char* b, std::size_t n, std::int64_t& lineEnds, std::int32_t& receiptStarts) {
  std::int64_t ends = 0, starts = 0;
  std::size_t i = 0;
  const auto one = [&](std::size_t at) {
    const char c = b[at];
    ends += c == '\n' || (c == '\r' && (at + 1 == n || b[at + 1] != '\n'));
    starts += at > 0 && ReceiptStartsAt(b, n, at);
  };
  if (n > 0) one(i++);
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), r = _mm_set1_epi8('R'), e = _mm_set1_epi8('E'),
                comma = _mm_set1_epi8(',');
  // The loads at i - 1 and i + 2 stay inside b. A match is -1 in its byte:
  // subtracted into byte counters, summed before they could overflow.
  const __m128i zero = _mm_setzero_si128();
  while (i + 18 <= n) {
    __m128i endCount = zero, startCount = zero;
    for (int k = 0; k < 255 && i + 18 <= n; ++k, i += 16) {
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i - 1));
      const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1));
      const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 2));
      const __m128i end = _mm_or_si128(_mm_cmpeq_epi8(at, lf),
                                       _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(at, cr)));
      const __m128i start =
          _mm_and_si128(_mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(before, lf), _mm_cmpeq_epi8(before, cr)),
                                      _mm_cmpeq_epi8(at, r)),
                        _mm_and_si128(_mm_cmpeq_epi8(next, e), _mm_cmpeq_epi8(third, comma)));
      endCount = _mm_sub_epi8(endCount, end);
      startCount = _mm_sub_epi8(startCount, start);
    }
    const __m128i endSum = _mm_sad_epu8(endCount, zero), startSum = _mm_sad_epu8(startCount, zero);
    ends += _mm_cvtsi128_si32(endSum) + _mm_extract_epi16(endSum, 4);
    starts += _mm_cvtsi128_si32(startSum) + _mm_extract_epi16(startSum, 4);
  }
#endif
  for (; i < n; ++i) one(i);
  lineEnds = ends;
  receiptStarts = static_cast<std::int32_t>(starts);
}

// The start of the last receipt in b[from, n), 0 < from; 0 when none starts there.
std::size_t LastReceiptStart(const char* b, std::size_t n, std::size_t from) {
  for (std::size_t i = n < 3 ? 0 : n - 3; i >= from && i > 0; --i)
    if (b[i] == 'R' && ReceiptStartsAt(b, n, i)) return i;
  return 0;
}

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

void ClaimFile::TakeReceiptStart(std::string_view reLine, std::int64_t position) {
  passLine_.assign(reLine);
  passLinePosition_ = position;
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
  for (std::int64_t position = reader_.Tell(); reader_.ReadLine(text); position = reader_.Tell()) {
    if (text.starts_with("RE,")) {
      TakeReceiptStart(text, position);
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
  passReceiptPosition_ = passLinePosition_;
  passPending_ = false;
  std::string_view text;
  std::int64_t lines = 1;
  bool more = false;
  for (std::int64_t position = reader_.Tell(); reader_.ReadLine(text); position = reader_.Tell()) {
    if (text.starts_with("RE,")) {
      TakeReceiptStart(text, position);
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

void ClaimFile::StartBlockPass() {
  badValues_.clear();
  records_ = {};
  passPending_ = false;
  passError_.reset();
  passPosition_ = 0;
  carry_.clear();
  blockPosition_ = 0;
  blockEnded_ = false;
  if (!reader_.IsOpen()) return;
  reader_.Seek(StartPosition(), 1);
  // Lines before the first RE line belong to no receipt; from it on the file
  // is read in blocks.
  std::string_view text;
  for (;;) {
    const std::int64_t position = reader_.Tell();
    if (!reader_.ReadLine(text)) break;
    if (text.starts_with("RE,")) {
      blockLine_ = reader_.LineNumber();
      blockFilePosition_ = position;
      reader_.Seek(position, blockLine_);
      passPending_ = true;
      return;
    }
    NoteFileRecord(text, reader_.LineNumber());
  }
  records_.Finish(reader_.LineNumber());
}

bool ClaimFile::NextBlock(ReceiptBlock& block) {
  if (!passPending_ || blockEnded_) return false;
  const auto reserve = [&](std::size_t size) {
    if (block.Capacity >= size) return;
    const std::size_t capacity = std::max(size, 2 * block.Capacity);
    auto grown = std::make_unique<char[]>(capacity);
    if (block.Size > 0) std::memcpy(grown.get(), block.Data.get(), block.Size);
    block.Data = std::move(grown);
    block.Capacity = capacity;
  };
  block.Size = 0;
  block.Last = false;
  reserve(carry_.size() + kBlockRead);
  if (!carry_.empty()) std::memcpy(block.Data.get(), carry_.data(), carry_.size());
  block.Size = carry_.size();
  carry_.clear();
  constexpr std::size_t kMaxLine = LineReader::kMaxLineBytes;
  std::size_t cut = 0;         // where the next block starts; 0: none
  std::size_t searchFrom = 1;  // receipt starts before this are known to be none or no place to cut
  // A receipt longer than one read is read on only while it could be a
  // receipt: a line too long or too many lines end the pass where the cut
  // finds them, and nothing far beyond them is read into memory.
  std::size_t guarded = 0, openLine = 0;
  std::int64_t guardedLines = 0;
  const auto overLimit = [&] {
    const char* b = block.Data.get();
    for (; guarded + 1 < block.Size; ++guarded) {
      const char c = b[guarded];
      if (c == '\n' || (c == '\r' && b[guarded + 1] != '\n')) {
        if (++guardedLines > kMaxReceiptLines) return true;
        openLine = 0;
      } else if (c != '\r' && ++openLine > kMaxLine + 1) {
        return true;
      }
    }
    return false;
  };
  for (;;) {
    const std::size_t got = reader_.ReadBytes(block.Data.get() + block.Size, kBlockRead);
    if (got == 0) {
      if (reader_.Failed()) {
        // Only the receipts known whole are handed on: the last one may go on.
        std::int64_t ends = 0;
        std::int32_t starts = 0;
        CountBlock(block.Data.get(), block.Size, ends, starts);
        passError_ = ReadError(reader_.Path(), blockLine_ + ends);
        cut = LastReceiptStart(block.Data.get(), block.Size, 1);
        blockEnded_ = true;
        if (cut == 0) {
          passPending_ = false;
          return false;
        }
        block.Size = cut;
        cut = 0;
      } else {
        block.Last = true;
      }
      break;
    }
    block.Size += got;
    // The next block starts at an RE line known whole: a line read in part
    // could yet be too long, and its receipt then ends the pass with the one
    // before it, as a line read at a time does.
    const char* b = block.Data.get();
    bool tooLong = false;
    std::size_t open = 0;
    for (std::size_t at = LastReceiptStart(b, block.Size, searchFrom); at > 0;
         at = LastReceiptStart(b, at + 2, searchFrom)) {
      const std::size_t span = std::min(block.Size - at, kMaxLine + 1);
      const char* lf = static_cast<const char*>(std::memchr(b + at, '\n', span));
      const char* cr = static_cast<const char*>(std::memchr(b + at, '\r', lf ? lf - (b + at) : span));
      if (const char* end = cr ? cr : lf) {
        if (static_cast<std::size_t>(end - (b + at)) > kMaxLine) tooLong = true;
        else cut = at;
      } else if (block.Size - at > kMaxLine) {
        tooLong = true;
      } else {
        open = at;
        continue;
      }
      break;
    }
    if (cut > 0) break;
    if (tooLong || overLimit()) {
      block.Last = true;
      blockEnded_ = true;
      break;
    }
    searchFrom = open > 0 ? open : std::max<std::size_t>(1, block.Size - 2);
    reserve(block.Size + kBlockRead);
  }
  if (cut > 0) {
    carry_.assign(block.Data.get() + cut, block.Data.get() + block.Size);
    block.Size = cut;
  }
  if (block.Last || blockEnded_) passPending_ = false;
  std::int64_t ends = 0;
  std::int32_t starts = 0;
  CountBlock(block.Data.get(), block.Size, ends, starts);
  block.FirstLine = blockLine_;
  block.FilePosition = blockFilePosition_;
  blockFilePosition_ += static_cast<std::int64_t>(block.Size);
  block.FirstPosition = blockPosition_;
  block.Receipts = 1 + starts;
  blockLine_ += ends;
  blockPosition_ += block.Receipts;
  if (block.Last) {
    // A last line without a line end is a line all the same.
    const std::int64_t lines = ends + (block.Size > 0 && !IsLineEnd(block.Data[block.Size - 1]) ? 1 : 0);
    lastLine_ = block.FirstLine + lines - 1;
  }
  return true;
}

Status ClaimFile::CutReceipts(const ReceiptBlock& block, std::vector<Receipt>& receipts, std::size_t& count) const {
  count = 0;
  const char* b = block.Data.get();
  const std::size_t n = block.Size;
  std::int64_t line = block.FirstLine;
  std::int64_t lines = 0, reLine = 0;  // of the receipt being cut
  Receipt* receipt = nullptr;
  std::size_t at = 0;
  while (at < n) {
    // LF, CR LF or a lone CR ends a line: the first CR before the LF decides.
    const char* start = b + at;
    const std::size_t rest = n - at;
    const void* lf = std::memchr(start, '\n', rest);
    std::size_t content = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : rest;
    std::size_t length = lf ? content + 1 : content;
    if (const void* cr = std::memchr(start, '\r', content)) {
      content = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
      length = content + (content + 1 < rest && start[content + 1] == '\n' ? 2 : 1);
    }
    if (content > LineReader::kMaxLineBytes) {
      // The receipt it would belong to, or end, is not handed on.
      if (receipt) --count;
      return LineReader::LineTooLong(reader_.Path(), line);
    }
    const std::string_view text(start, content);
    if (receipt == nullptr || text.starts_with("RE,")) {
      if (count == receipts.size()) receipts.emplace_back();
      receipt = &receipts[count++];
      receipt->Clear();
      receipt->Position = block.FirstPosition + static_cast<std::int32_t>(count - 1);
      receipt->InReturnedFile = returnedByName_;
      lines = 0;
      reLine = line;
    }
    if (++lines > kMaxReceiptLines) {
      --count;  // not handed on: the pass ends with it
      return TooManyLines(line, reLine);
    }
    receipt->AddViewed(text, line);
    at += length;
    ++line;
  }
  return {};
}

void ClaimFile::GatherRecordLines(const Receipt& receipt, std::vector<RecordLine>& into) {
  for (const ClaimRecord& line : receipt.Lines())
    if (FileRecords::Reads(line.Text())) into.push_back({line.Text(), line.LineNumber()});
}

void ClaimFile::NoteReceipt(std::int32_t position, std::span<const RecordLine> lines) {
  if (!lines.empty()) NoteReceiptNumber(lines.front().Text, lines.front().Line);
  for (const RecordLine& line : lines) records_.Note(line.Text, line.Line);
  if (position + 1 == blockPosition_ && !passPending_ && !blockEnded_) records_.Finish(lastLine_);
}

}  // namespace quillet
