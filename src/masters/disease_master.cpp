#include "masters/disease_master.hpp"

#include <algorithm>

#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

constexpr std::size_t kNameWidth = 32;    // name field when no blank ends it
constexpr std::size_t kCodeOffset = 33;   // code field: bytes 34-40
constexpr std::size_t kCodeWidth = 7;
constexpr std::size_t kDiseaseCodeLength = 7;

}  // namespace

std::size_t ExpectedRows(const std::filesystem::path& path, std::size_t bytesPerRow) {
  // Room for the rows at once: a master of tens of thousands of rows would
  // otherwise be moved a dozen times while it grows. Never more than a
  // generous guess, so a file that is no master costs no memory.
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  if (error) return 0;
  return static_cast<std::size_t>(std::min<std::uintmax_t>(bytes / bytesPerRow + 16, 1u << 20));
}

bool DiseaseMaster::ParseLine(std::string_view text, DiseaseEntry& entry) {
  entry = DiseaseEntry{};
  if (!text.empty() && text.front() == '%') return false;
  // Fewer than 5 bytes with the line feed: too short to hold a row.
  if (text.size() + 1 < 5) return false;
  const std::size_t blank = text.find(' ');
  entry.Name = std::string(blank == std::string_view::npos ? text.substr(0, kNameWidth)
                                                           : text.substr(0, blank));
  if (text.size() > kCodeOffset) entry.Code = std::string(Trim(text.substr(kCodeOffset, kCodeWidth)));
  return true;
}

Status DiseaseMaster::Load(const std::filesystem::path& path) {
  rows_.clear();
  diseases_.Reset(0);
  modifiers_.Reset(0);
  nameCount_ = 0;
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) return opened;
  rows_.reserve(ExpectedRows(path, 36));
  std::string_view line;
  DiseaseEntry entry;
  while (reader.ReadLine(line)) {
    if (ParseLine(line, entry)) rows_.push_back(std::move(entry));
  }
  if (Status read = reader.ReadStatus(); !read) {
    rows_.clear();
    return read;
  }

  // Disease names come first; the first shorter code (row 0 aside) starts the
  // modifiers. A file without modifiers is all disease names.
  std::size_t names = rows_.size();
  for (std::size_t row = 1; row < rows_.size(); ++row) {
    if (rows_[row].Code.size() != kDiseaseCodeLength) {
      names = row;
      break;
    }
  }
  nameCount_ = static_cast<std::int32_t>(names);
  diseases_.Reset(names);
  modifiers_.Reset(rows_.size() - names);
  const auto code = [this](std::size_t row) -> std::string_view { return rows_[row].Code; };
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    auto& index = row < names ? diseases_ : modifiers_;
    index.Add(rows_[row].Code, static_cast<std::uint32_t>(row), code);  // the first row of a code wins
  }
  return {};
}

const std::string* DiseaseMaster::FindDiseaseByCode(std::string_view code) const {
  const std::int64_t row = diseases_.Find(code, [this](std::size_t r) -> std::string_view { return rows_[r].Code; });
  return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)].Name;
}

const std::string* DiseaseMaster::FindModifierByCode(std::string_view code) const {
  const std::int64_t row = modifiers_.Find(code, [this](std::size_t r) -> std::string_view { return rows_[r].Code; });
  return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)].Name;
}

namespace {

// A field of 1 to 4 ASCII digits as a number; -1 for anything else.
std::int32_t SmallNumber(std::string_view field) {
  if (field.empty()) return -1;
  return static_cast<std::int32_t>(ReadCount(field, 4).value_or(-1));
}

std::string_view NextField(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  const std::string_view field = rest.substr(0, comma);
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  return field;
}

}  // namespace

bool CommentMaster::ParseLine(std::string_view text, CommentEntry& entry) {
  entry = CommentEntry{};
  const std::size_t comma = text.find(',');
  if (text.starts_with('%') || comma == std::string_view::npos) return false;
  entry.Text = std::string(text.substr(0, comma));
  std::string_view rest = text.substr(comma + 1);
  const bool more = rest.find(',') != std::string_view::npos;
  entry.Code = std::string(NextField(rest));
  if (!more) return true;
  // What follows the code is read only when it is a pattern and pairs of
  // numbers; anything else leaves the row as text and code.
  const std::int32_t pattern = SmallNumber(NextField(rest));
  if (pattern <= 0) return true;
  std::vector<CommentEmbedding> places;
  while (!rest.empty()) {
    const std::int32_t position = SmallNumber(NextField(rest));
    const std::int32_t width = SmallNumber(NextField(rest));
    if (position < 0 || width < 0) return true;
    // The national master fills its unused pairs with zeros.
    if (position > 0 && width > 0) places.push_back({position, width});
  }
  entry.Pattern = pattern;
  entry.Embeddings = std::move(places);
  return true;
}

Status CommentMaster::Load(const std::filesystem::path& path) {
  rows_.clear();
  byCode_.Reset(0);
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) return opened;
  rows_.reserve(ExpectedRows(path, 48));
  std::string_view line;
  // Every line takes a row, so row numbers stay line numbers minus one.
  while (reader.ReadLine(line)) {
    CommentEntry entry;
    ParseLine(line, entry);
    rows_.push_back(std::move(entry));
  }
  if (Status read = reader.ReadStatus(); !read) {
    rows_.clear();
    return read;
  }
  byCode_.Reset(rows_.size());
  const auto code = [this](std::size_t row) -> std::string_view { return rows_[row].Code; };
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (!rows_[row].Code.empty()) byCode_.Add(rows_[row].Code, static_cast<std::uint32_t>(row), code);
  return {};
}

const CommentEntry* CommentMaster::FindCommentEntryByCode(std::string_view code) const {
  if (code.empty()) return nullptr;
  const std::int64_t row = byCode_.Find(code, [this](std::size_t r) -> std::string_view { return rows_[r].Code; });
  return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)];
}

const std::string* CommentMaster::FindCommentByCode(std::string_view code) const {
  const CommentEntry* entry = FindCommentEntryByCode(code);
  return entry ? &entry->Text : nullptr;
}

}  // namespace quillet
