#include "text/line_reader.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/cp932.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// Large enough that a whole-file pass costs few reads, and twice the
// longest line: the unfinished line kept before a read always leaves room.
constexpr std::size_t kBufferBytes = 128 * 1024;
static_assert(kBufferBytes >= 2 * LineReader::kMaxLineBytes);

int SeekTo(std::FILE* f, std::int64_t pos) {
#ifdef _WIN32
  return _fseeki64(f, pos, SEEK_SET);
#else
  return fseeko(f, static_cast<off_t>(pos), SEEK_SET);
#endif
}

}  // namespace

LineReader::~LineReader() { Close(); }

LineReader::LineReader(LineReader&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      path_(std::move(other.path_)),
      failed_(std::exchange(other.failed_, false)),
      tooLong_(std::exchange(other.tooLong_, false)),
      buffer_(std::move(other.buffer_)),
      begin_(std::exchange(other.begin_, 0)),
      end_(std::exchange(other.end_, 0)),
      position_(other.position_),
      lineNumber_(other.lineNumber_) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    failed_ = std::exchange(other.failed_, false);
    tooLong_ = std::exchange(other.tooLong_, false);
    buffer_ = std::move(other.buffer_);
    begin_ = std::exchange(other.begin_, 0);
    end_ = std::exchange(other.end_, 0);
    position_ = other.position_;
    lineNumber_ = other.lineNumber_;
  }
  return *this;
}

Status LineReader::Open(const std::filesystem::path& path) {
  Close();
  // Regular files only: a FIFO would block, a device never end.
  FileError why;
  file_ = OpenRegularFile(path, why);
  path_ = path;
  position_ = 0;
  lineNumber_ = 0;
  if (!file_) return why;
  return {};
}

Status LineReader::ReadStatus() const {
  if (!failed_) return {};
  if (tooLong_) return LineTooLong(path_, lineNumber_ + 1);
  return ReadError(path_, lineNumber_ + 1);
}

FileError LineReader::LineTooLong(const std::filesystem::path& path, std::int64_t line) {
  return FileError{SjisPathName(path), line, 0, ToSjis("行が長すぎます（上限" + std::to_string(kMaxLineBytes) + "バイト）")};
}

std::size_t LineReader::ReadBytes(char* into, std::size_t n) {
  if (!file_ || failed_ || n == 0) return 0;
  std::size_t got = 0;
  if (begin_ < end_) {  // what a line read left in the buffer comes first
    got = std::min(n, end_ - begin_);
    std::memcpy(into, buffer_.get() + begin_, got);
    begin_ += got;
  }
  if (got < n) {
    const std::size_t read = std::fread(into + got, 1, n - got, file_);
    // Half a read is no read: the bytes before a failure may end anywhere.
    if (std::ferror(file_)) {
      failed_ = true;
      return 0;
    }
    got += read;
  }
  position_ += static_cast<std::int64_t>(got);
  return got;
}

void LineReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  begin_ = end_ = 0;
  failed_ = tooLong_ = false;
}

bool LineReader::TooLong() {
  failed_ = tooLong_ = true;
  return false;
}

bool LineReader::Fill() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferBytes);
  // Only the start of an unfinished line is kept, never more than the
  // longest line and a CR: the rest of the buffer takes the next read.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == kBufferBytes) return TooLong();  // not reached: ReadLine stops such a line first
  const std::size_t n = std::fread(buffer_.get() + end_, 1, kBufferBytes - end_, file_);
  end_ += n;
  // A failed read ends the lines here: the bytes before it may stop in the
  // middle of a line, and half a line is no line.
  if (std::ferror(file_)) failed_ = true;
  return n > 0 && !failed_;
}

bool LineReader::ReadLine(std::string_view& text) {
  if (!file_ || failed_) return false;
  std::size_t scanned = 0;  // bytes of the pending line known to hold no line end
  std::size_t length = 0;   // bytes of the line with its line end
  std::size_t contentLength = 0;
  for (;;) {
    const std::size_t pending = end_ - begin_;
    const char* start = buffer_ ? buffer_.get() + begin_ : nullptr;
    if (start && scanned < pending) {
      // LF, CR LF or a lone CR ends a line: the first CR before the LF decides.
      const void* lf = std::memchr(start + scanned, '\n', pending - scanned);
      const std::size_t limit = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : pending;
      const void* cr = std::memchr(start + scanned, '\r', limit - scanned);
      if (cr) {
        contentLength = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        if (contentLength > kMaxLineBytes) return TooLong();
        if (contentLength + 1 < pending) {
          length = contentLength + (start[contentLength + 1] == '\n' ? 2 : 1);
          break;
        }
        // A CR at the end of what was read: the next byte tells CR LF from a lone CR.
        if (!Fill()) {
          if (failed_) return false;
          length = contentLength + 1;
          break;
        }
        scanned = contentLength;
        continue;
      }
      if (lf) {
        contentLength = limit;
        if (contentLength > kMaxLineBytes) return TooLong();
        length = limit + 1;
        break;
      }
      scanned = pending;
      // No line end yet and already too long: nothing more is read into memory.
      if (pending > kMaxLineBytes) return TooLong();
    }
    if (!Fill()) {
      // End of file: what is left is a last line without a line end.
      if (failed_ || end_ == begin_) return false;
      contentLength = length = end_ - begin_;
      if (contentLength > kMaxLineBytes) return TooLong();
      break;
    }
  }
  text = std::string_view(buffer_.get() + begin_, contentLength);
  begin_ += length;
  position_ += static_cast<std::int64_t>(length);
  ++lineNumber_;
  return true;
}

bool LineReader::ReadLine(TextLine& line) {
  line.Position = position_;
  std::string_view text;
  if (!ReadLine(text)) {
    line.Text.clear();
    return false;
  }
  line.Text.assign(text);
  line.Number = lineNumber_;
  return true;
}

void LineReader::Seek(std::int64_t position, std::int64_t lineNumber) {
  if (!file_) return;
  std::clearerr(file_);
  tooLong_ = false;
  failed_ = SeekTo(file_, position) != 0;
  begin_ = end_ = 0;
  position_ = position;
  lineNumber_ = lineNumber > 0 ? lineNumber - 1 : 0;
}

}  // namespace quillet
