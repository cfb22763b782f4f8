#include "text/line_reader.hpp"

#include <cstring>
#include <utility>

#include "platform/paths.hpp"

namespace quillet {
namespace {

// Large enough that a whole-file pass costs few reads; a longer line grows it.
constexpr std::size_t kInitialCapacity = 128 * 1024;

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
      buffer_(std::move(other.buffer_)),
      capacity_(std::exchange(other.capacity_, 0)),
      begin_(std::exchange(other.begin_, 0)),
      end_(std::exchange(other.end_, 0)),
      scratch_(std::move(other.scratch_)),
      position_(other.position_),
      lineNumber_(other.lineNumber_) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    begin_ = std::exchange(other.begin_, 0);
    end_ = std::exchange(other.end_, 0);
    scratch_ = std::move(other.scratch_);
    position_ = other.position_;
    lineNumber_ = other.lineNumber_;
  }
  return *this;
}

bool LineReader::Open(const std::filesystem::path& path) {
  Close();
  // Some systems open a folder for reading; it is no file to read lines from.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  file_ = OpenFile(path, "rb");
  position_ = 0;
  lineNumber_ = 0;
  return file_ != nullptr;
}

void LineReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  begin_ = end_ = 0;
}

bool LineReader::Fill() {
  if (!buffer_) {
    capacity_ = kInitialCapacity;
    buffer_ = std::make_unique<char[]>(capacity_);
  }
  // Only the start of an unfinished line is kept; a line longer than the
  // buffer doubles it.
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    auto larger = std::make_unique<char[]>(capacity_ * 2);
    std::memcpy(larger.get(), buffer_.get(), end_);
    buffer_ = std::move(larger);
    capacity_ *= 2;
  }
  const std::size_t n = std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_);
  end_ += n;
  return n > 0;
}

bool LineReader::ReadLine(std::string_view& text) {
  if (!file_) return false;
  std::size_t scanned = 0;  // bytes of the pending line known to hold no LF
  std::size_t length = 0;   // bytes of the line with its line end
  std::size_t contentLength = 0;
  for (;;) {
    const char* from = buffer_ ? buffer_.get() + begin_ + scanned : nullptr;
    const std::size_t pending = end_ - begin_;
    const void* lf = from ? std::memchr(from, '\n', pending - scanned) : nullptr;
    if (lf) {
      contentLength = static_cast<std::size_t>(static_cast<const char*>(lf) - (buffer_.get() + begin_));
      length = contentLength + 1;
      break;
    }
    scanned = pending;
    if (!Fill()) {
      // End of file: what is left is a last line without a line end.
      if (end_ == begin_) return false;
      contentLength = length = end_ - begin_;
      break;
    }
  }
  const char* line = buffer_.get() + begin_;
  begin_ += length;
  position_ += static_cast<std::int64_t>(length);
  ++lineNumber_;
  // Every CR of the line goes; usually there is one, just before the LF.
  std::size_t n = contentLength;
  if (n > 0 && line[n - 1] == '\r') --n;
  if (n == 0 || !std::memchr(line, '\r', n)) {
    text = std::string_view(line, n);
    return true;
  }
  scratch_.clear();
  for (std::size_t i = 0; i < n; ++i)
    if (line[i] != '\r') scratch_.push_back(line[i]);
  text = scratch_;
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

void LineReader::Seek(std::int64_t position, std::int32_t lineNumber) {
  if (!file_) return;
  std::clearerr(file_);
  SeekTo(file_, position);
  begin_ = end_ = 0;
  position_ = position;
  lineNumber_ = lineNumber > 0 ? lineNumber - 1 : 0;
}

}  // namespace quillet
