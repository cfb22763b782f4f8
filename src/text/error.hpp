#pragma once
// An error as a value that says where: the file, the line and the field it
// stands on, and what went wrong. Readers of files return these instead of a
// bare false or an exception, so that every message about a file can name it.
// A bad value (a text that is no number where one belongs) is one too: the
// reader that met it lists it and goes on, or stops with it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillet {

struct FileError {
  std::string File;       // the file's name as the clerk knows it (CP932), never empty
  std::int64_t Line = 0;  // 1-based line, 0 when the error is about the file as a whole
  std::int32_t Field = 0; // 1-based field of the line (the record kind is field 1), 0 for none
  std::string Text;       // what went wrong (CP932), without the file's name
};

// "jcsvs.uke 6行目 14項目: text" (CP932); the line and field parts only when set.
std::string Describe(const FileError& error);

// Where a text of a file stands, for a reader that makes the error about it:
// the error is made only when the text is bad, so the name is a view.
struct Place {
  std::string_view File;   // as FileError::File
  std::int64_t Line = 0;
  std::int32_t Field = 0;
};
FileError ErrorAt(const Place& at, std::string text);

// The window's form of a bad value: "jcsvs.uke 6行目: '2A' は有効な整数値ではありません"
// (CP932). It names the file as `sjisFileName` (the name the clerk knows it
// by: "yak.csv", the claim file's own name), always gives the line and never
// the field.
std::string LocatedMessage(std::string_view sjisFileName, const FileError& bad);

// What the program says about the bad values of one file (CP932): the first
// ten as LocatedMessage, then one message with how many more there are.
std::vector<std::string> BadValueMessages(std::string_view sjisFileName, const std::vector<FileError>& bad);

// A value or the error that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: implicit on purpose
  Result(FileError error) : state_(std::move(error)) {}    // NOLINT: implicit on purpose

  bool Ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return Ok(); }
  T& Value() & { return std::get<T>(state_); }
  const T& Value() const& { return std::get<T>(state_); }
  T&& Value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }
  const FileError& Error() const { return std::get<FileError>(state_); }

 private:
  std::variant<T, FileError> state_;
};

// Success or the error, for operations that give no value.
class Status {
 public:
  Status() = default;
  Status(FileError error) : error_(std::move(error)) {}  // NOLINT: implicit on purpose
  bool Ok() const { return !error_.has_value(); }
  explicit operator bool() const { return Ok(); }
  const FileError& Error() const { return *error_; }

 private:
  std::optional<FileError> error_;
};

}  // namespace quillet
