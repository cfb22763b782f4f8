#pragma once
// JSON written as it goes into a string, compact (no blanks between the
// parts), byte for byte as nlohmann::json's dump() writes the same values
// with the replacement of bad UTF-8: the check command writes hundreds of
// thousands of findings, and an object built and freed for each cost more
// than the check.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::cli {

// Appends `text` as the inside of a JSON string: quote, backslash and control
// characters escaped (\n and the like, else \u00XX), UTF-8 kept, and each
// byte sequence that is no UTF-8 one U+FFFD (its valid start taken with it,
// the byte that broke it read again).
void AppendJsonEscaped(std::string& out, std::string_view text);
// The same for the text from `at` to the end of `out`, in place.
void EscapeJsonInPlace(std::string& out, std::size_t at);

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }
  // An object's member name; its value follows.
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view utf8);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Null();
  // A value already written as JSON.
  JsonWriter& Raw(std::string_view json);

  // A string whose text the caller appends to Out() between the two, e.g.
  // converted straight into it; CloseString escapes it there.
  std::size_t OpenString();
  JsonWriter& CloseString(std::size_t at);
  std::string& Out() { return out_; }

 private:
  static constexpr std::size_t kDepth = 16;
  JsonWriter& Open(char bracket);
  JsonWriter& Close(char bracket);
  void BeforeValue();

  std::string& out_;
  std::array<bool, kDepth> first_{};  // per open container: nothing in it yet
  std::size_t depth_ = 0;
  bool afterKey_ = false;
};

}  // namespace quillet::cli
