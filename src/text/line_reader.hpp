#pragma once
// Reading text files line by line. A line ends at LF, CR LF or a lone CR. Each
// line comes with the byte position before it and its true 1-based line
// number, without its line end; a last line without a line end is returned
// like any other. Only regular files are read. A read that fails ends the lines
// like the end of the file, but ReadStatus() tells the two apart: a file cut
// short by a failing disk is never taken for a whole one.
//
// A line is at most kMaxLineBytes long. A longer one ends the lines the same
// way, with an error naming its line: the reader's memory stays one fixed
// buffer whatever the file holds (a file of zeros has no line end at all).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "text/error.hpp"

namespace quillet {

struct TextLine {
  std::string Text;          // the line without its line end
  std::int64_t Position = 0; // byte offset of the line's first byte
  std::int64_t Number = 0;   // 1-based line number (true lines; 64-bit, a file may hold more than 2^31)
};

class LineReader {
 public:
  // The longest line read, without its line end. Real claim lines are a few
  // hundred bytes (a symptom note of several thousand characters stays far
  // below), master lines under a kilobyte.
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  LineReader(LineReader&& other) noexcept;
  LineReader& operator=(LineReader&& other) noexcept;

  // Opens a regular file for reading (binary: positions are byte offsets). A
  // missing file, a folder, a device or a FIFO is refused with an error that
  // names the file and says which it was.
  Status Open(const std::filesystem::path& path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Reads the next line; false at the end of the file or when a read failed.
  bool ReadLine(TextLine& line);
  // Reads the next line without copying it: `text` points into the reader and
  // stays valid until the next read, seek or close. Whole-file passes use it.
  bool ReadLine(std::string_view& text);
  // 1-based number of the line read last (0 before the first).
  std::int64_t LineNumber() const { return lineNumber_; }
  // Whether a read failed: after ReadLine gave false, Ok means the end of the
  // file. The error names the file and the line that could not be read, or
  // the line that was too long.
  Status ReadStatus() const;
  bool Failed() const { return failed_; }
  // Position before the next line.
  std::int64_t Tell() const { return position_; }
  // The file as opened, for errors of the readers above.
  const std::filesystem::path& Path() const { return path_; }
  // Moves to a position taken from Tell() or TextLine::Position; the line
  // number of the line there is given by the caller (0 when it does not matter).
  // A failed read is forgotten: the next read tries again.
  void Seek(std::int64_t position, std::int64_t lineNumber = 0);

  // Reads up to `n` bytes from the position as they stand, line ends and all:
  // for passes that cut the lines elsewhere. 0 at the end of the file or when
  // the read failed (Failed(); the bytes of a failed read are none).
  std::size_t ReadBytes(char* into, std::size_t n);

  // The error of a line longer than kMaxLineBytes: the one ReadStatus gives.
  static FileError LineTooLong(const std::filesystem::path& path, std::int64_t line);

 private:
  // Keeps the unread bytes, reads more behind them; false when nothing came.
  bool Fill();
  // Ends the lines at a line longer than kMaxLineBytes.
  bool TooLong();

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;      // for the error of a failed read
  bool failed_ = false;
  bool tooLong_ = false;            // failed_ at a line longer than kMaxLineBytes
  std::unique_ptr<char[]> buffer_;  // bytes read from the file, kBufferBytes

  std::size_t begin_ = 0;           // first byte not yet returned
  std::size_t end_ = 0;             // end of the bytes read
  std::int64_t position_ = 0;
  std::int64_t lineNumber_ = 0;
};

}  // namespace quillet
