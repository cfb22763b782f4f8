#include "masters/disease_master.hpp"

#include "text/line_reader.hpp"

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
  diseases_.clear();
  modifiers_.clear();
  nameCount_ = 0;
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) return opened;
  TextLine line;
  DiseaseEntry entry;
  while (reader.ReadLine(line)) {
    if (ParseLine(line.Text, entry)) rows_.push_back(std::move(entry));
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
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    auto& index = row < names ? diseases_ : modifiers_;
    index.try_emplace(rows_[row].Code, row);  // the first row of a code wins
  }
  return {};
}

const std::string* DiseaseMaster::FindDiseaseByCode(std::string_view code) const {
  auto it = diseases_.find(std::string(code));
  return it == diseases_.end() ? nullptr : &rows_[it->second].Name;
}

const std::string* DiseaseMaster::FindModifierByCode(std::string_view code) const {
  auto it = modifiers_.find(std::string(code));
  return it == modifiers_.end() ? nullptr : &rows_[it->second].Name;
}

namespace {

// A field of 1 to 4 ASCII digits as a number; -1 for anything else.
std::int32_t SmallNumber(std::string_view field) {
  if (field.empty() || field.size() > 4) return -1;
  std::int32_t n = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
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
  byCode_.clear();
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) return opened;
  TextLine line;
  // Every line takes a row, so row numbers stay line numbers minus one.
  while (reader.ReadLine(line)) {
    CommentEntry entry;
    ParseLine(line.Text, entry);
    const std::size_t row = rows_.size();
    rows_.push_back(std::move(entry));
    if (!rows_.back().Code.empty()) byCode_.try_emplace(rows_.back().Code, row);
  }
  if (Status read = reader.ReadStatus(); !read) {
    rows_.clear();
    byCode_.clear();
    return read;
  }
  return {};
}

const std::string* CommentMaster::FindCommentByCode(std::string_view code) const {
  if (code.empty()) return nullptr;
  auto it = byCode_.find(std::string(code));
  return it == byCode_.end() ? nullptr : &rows_[it->second].Text;
}

const CommentEntry* CommentMaster::FindCommentEntryByCode(std::string_view code) const {
  if (code.empty()) return nullptr;
  auto it = byCode_.find(std::string(code));
  return it == byCode_.end() ? nullptr : &rows_[it->second];
}

}  // namespace quillet
