#include "text/line_reader.hpp"

#include <utility>

#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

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
      next_(other.next_),
      position_(other.position_),
      lineNumber_(other.lineNumber_) {}

LineReader& LineReader::operator=(LineReader&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = std::exchange(other.file_, nullptr);
    buffer_ = std::move(other.buffer_);
    next_ = other.next_;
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
  buffer_.clear();
  next_ = 0;
}

bool LineReader::Fill() {
  buffer_.erase(0, next_);
  next_ = 0;
  char chunk[65536];
  std::size_t n = std::fread(chunk, 1, sizeof chunk, file_);
  buffer_.append(chunk, n);
  return n > 0;
}

bool LineReader::ReadLine(TextLine& line) {
  line.Text.clear();
  if (!file_) return false;
  line.Position = position_;
  std::size_t scanned = next_;
  for (;;) {
    std::size_t lf = buffer_.find('\n', scanned);
    if (lf != std::string::npos) {
      std::string_view raw(buffer_.data() + next_, lf + 1 - next_);
      position_ += static_cast<std::int64_t>(raw.size());
      line.Text = RemoveLineEnds(raw);
      next_ = lf + 1;
      break;
    }
    scanned = buffer_.size() - next_;
    if (!Fill()) {
      // End of file: what is left is a last line without a line end.
      if (next_ >= buffer_.size()) return false;
      std::string_view raw(buffer_.data() + next_, buffer_.size() - next_);
      position_ += static_cast<std::int64_t>(raw.size());
      line.Text = RemoveLineEnds(raw);
      next_ = buffer_.size();
      break;
    }
  }
  line.Number = ++lineNumber_;
  return true;
}

void LineReader::Seek(std::int64_t position, std::int32_t lineNumber) {
  if (!file_) return;
  std::clearerr(file_);
  SeekTo(file_, position);
  buffer_.clear();
  next_ = 0;
  position_ = position;
  lineNumber_ = lineNumber > 0 ? lineNumber - 1 : 0;
}

}  // namespace quillet
