/*
 * Builds compact JSON by appending to a string that the caller owns. Keys and values first pass
 * through BeforeValue, which places the commas from two pieces of shared state: a "still empty"
 * flag per open container and a flag that a key was just written. Text is escaped on its way in,
 * or afterwards in place when the caller has appended it to the output itself. Callers must pair
 * opens with closes and follow each key with one value.
 */
#include "json_writer.hpp"

#include <charconv>
#include <stdexcept>

namespace quillet::cli {
namespace {

// The length of the UTF-8 character at p (1 to 4), or 0 when the bytes are no
// UTF-8 character; then `valid` is how many of them start one (at least 1).
std::size_t Utf8Length(const unsigned char* p, std::size_t left, std::size_t& valid) {
  const unsigned char b = p[0];
  std::size_t length = 0;
  // C0 and C1 could only begin overlong forms and 80 to BF only continue a character, so they end
  // in the last branch, as F5 and up do.
  if (b >= 0xC2 && b <= 0xDF) length = 2;
  else if (b >= 0xE0 && b <= 0xEF) length = 3;
  else if (b >= 0xF0 && b <= 0xF4) length = 4;
  else {
    valid = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k < length && k < left; ++k) {
    // The second byte also rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (k == 1 && b == 0xE0) low = 0xA0;
    if (k == 1 && b == 0xED) high = 0x9F;
    if (k == 1 && b == 0xF0) low = 0x90;
    if (k == 1 && b == 0xF4) high = 0x8F;
    if (p[k] < low || p[k] > high) break;
  }
  // E3 81 22 stops at k = 2: valid is 2 and the result 0, so the caller writes one U+FFFD and
  // reads the quote again.
  valid = k;
  return k == length ? length : 0;
}

bool Plain(unsigned char b) { return b >= 0x20 && b != '"' && b != '\\' && b < 0x80; }

}  // namespace

void AppendJsonEscaped(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    // Runs of plain bytes go in one piece.
    std::size_t j = i;
    while (j < n && Plain(p[j])) ++j;
    out.append(text.data() + i, j - i);
    if ((i = j) == n) break;
    const unsigned char b = p[i];
    if (b >= 0x80) {
      std::size_t valid = 0;
      if (const std::size_t length = Utf8Length(p + i, n - i, valid)) {
        out.append(text.data() + i, length);
        i += length;
      } else {
        out += "\xEF\xBF\xBD";
        i += valid;
      }
      continue;
    }
    ++i;
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        static const char* const kHex = "0123456789abcdef";
        const char escape[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
        out.append(escape, 6);
      }
    }
  }
}

void EscapeJsonInPlace(std::string& out, std::size_t at) {
  // Mostly nothing to change: look first, copy only from the first byte that needs it.
  const auto* p = reinterpret_cast<const unsigned char*>(out.data());
  std::size_t i = at;
  while (i < out.size()) {
    if (Plain(p[i])) {
      ++i;
      continue;
    }
    std::size_t valid = 0;
    // Length 0 stands for an ASCII byte to escape as well as for broken UTF-8; either ends the
    // scan.
    const std::size_t length = p[i] >= 0x80 ? Utf8Length(p + i, out.size() - i, valid) : 0;
    if (length == 0) break;
    i += length;
  }
  if (i == out.size()) return;
  // A copy, because appending to `out` may overwrite or move the text being read.
  const std::string rest = out.substr(i);
  out.resize(i);
  AppendJsonEscaped(out, rest);
}

void JsonWriter::BeforeValue() {
  // The comma, if due, went before the key.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ > 0) {
    if (!first_[depth_ - 1]) out_ += ',';
    first_[depth_ - 1] = false;
  }
}

JsonWriter& JsonWriter::Open(char bracket) {
  BeforeValue();
  // Checked before first_ is indexed: a 17th level would lie past its end.
  if (depth_ == kDepth) throw std::logic_error("JSON nested too deep");
  first_[depth_++] = true;
  out_ += bracket;
  return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
  --depth_;
  out_ += bracket;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  BeforeValue();
  out_ += '"';
  AppendJsonEscaped(out_, name);
  out_ += "\":";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
  BeforeValue();
  out_ += '"';
  AppendJsonEscaped(out_, utf8);
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  BeforeValue();
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, static_cast<std::size_t>(end - digits));
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  BeforeValue();
  out_ += json;
  return *this;
}

std::size_t JsonWriter::OpenString() {
  BeforeValue();
  out_ += '"';
  // An offset stays valid when the string reallocates.
  return out_.size();
}

JsonWriter& JsonWriter::CloseString(std::size_t at) {
  // Everything from `at` on is escaped, so only the string's own text may have been appended since
  // OpenString.
  EscapeJsonInPlace(out_, at);
  out_ += '"';
  return *this;
}

}  // namespace quillet::cli
