#include "masters/drug_disease.hpp"

#include <limits>

#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// Blanks and control characters count alike between columns.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The first character of a name or of the text at a position: 2 bytes for a
// two-byte character, else 1.
std::size_t CharLength(std::string_view text, std::size_t pos) {
  return (IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

}  // namespace

std::vector<std::string> SplitCommaText(std::string_view line) {
  std::vector<std::string> columns;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && IsBlank(line[i])) ++i;
  while (i < n) {
    std::string column;
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            column.push_back('"');
            i += 2;
            continue;
          }
          ++i;  // the closing quote
          break;
        }
        column.push_back(line[i++]);
      }
    } else {
      const std::size_t start = i;
      while (i < n && !IsBlank(line[i]) && line[i] != ',') ++i;
      column.assign(line.substr(start, i - start));
    }
    columns.push_back(std::move(column));
    while (i < n && IsBlank(line[i])) ++i;
    if (i < n && line[i] == ',') {
      ++i;
      // A comma at the very end still closes an (empty) last column.
      if (i == n) columns.emplace_back();
      while (i < n && IsBlank(line[i])) ++i;
    }
  }
  return columns;
}

Status DrugDiseaseTable::Load(const std::filesystem::path& path, Key key) {
  rows_.clear();
  byCode_.clear();
  byFirstChar_.clear();
  badValues_.clear();
  // Read a line at a time, each within the one line limit: a table is never
  // held whole in memory, nor a line of any length split into columns.
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) return opened;
  const std::string file = SjisPathName(path);

  // drdi.csv: code, name, 13 disease codes; drdisy.csv: name, 13 disease codes.
  const std::size_t firstDiseaseColumn = key == Key::DrugCode ? 2 : 1;
  TextLine text;
  while (reader.ReadLine(text)) {
    const std::string_view line = text.Text;
    const std::int64_t lineNumber = text.Number;
    const std::vector<std::string> columns = SplitCommaText(line);
    DrugDiseaseEntry entry;
    // The code in 0-based column `column`; a bad one costs its row only.
    const auto read = [&](std::size_t column, std::int32_t& value) {
      const Result<std::int32_t> code =
          ReadInt(columns[column], {file, lineNumber, static_cast<std::int32_t>(column + 1)});
      if (code) {
        value = code.Value();
      } else {
        badValues_.push_back(code.Error());
      }
      return code.Ok();
    };
    bool good = true;
    if (key == Key::DrugCode) {
      // Converted even when empty: a missing code is a broken row, not a zero.
      if (!columns.empty()) good = read(0, entry.DrugCode);
      if (columns.size() > 1) entry.DrugName = columns[1];
    } else if (!columns.empty()) {
      entry.DrugName = columns[0];
    }
    for (std::size_t slot = 0; good && slot < entry.DiseaseCodes.size(); ++slot) {
      const std::size_t column = firstDiseaseColumn + slot;
      if (column >= columns.size()) break;
      if (!columns[column].empty()) good = read(column, entry.DiseaseCodes[slot]);
    }
    if (!good) continue;

    const std::size_t row = rows_.size();
    rows_.push_back(std::move(entry));
    const DrugDiseaseEntry& added = rows_.back();
    byCode_.try_emplace(added.DrugCode, row);
    if (!added.DrugName.empty())
      byFirstChar_[added.DrugName.substr(0, CharLength(added.DrugName, 0))].push_back(row);
  }
  if (Status read = reader.ReadStatus(); !read) {
    // Never half a table: a drug missing from it would be judged without its row.
    rows_.clear();
    byCode_.clear();
    byFirstChar_.clear();
    badValues_.clear();
    return read;
  }
  return {};
}

std::string DiseaseCodeText(std::int32_t code) {
  if (!IsDiseaseCode(code)) return std::to_string(code);
  std::string text = std::to_string(code);
  return std::string(7 - text.size(), '0') + text;
}

const DrugDiseaseEntry* DrugDiseaseTable::FindDrugDiseaseByCode(std::string_view code) const {
  // An empty table (drdi.csv may be missing) spares every drug line the parse.
  if (byCode_.empty()) return nullptr;
  const std::optional<std::int32_t> number = ReadInt(code);
  if (!number) return nullptr;
  auto it = byCode_.find(*number);
  return it == byCode_.end() ? nullptr : &rows_[it->second];
}

const DrugDiseaseEntry* DrugDiseaseTable::FindDrugDiseaseByNameIn(std::string_view text) const {
  // The first row in file order wins, wherever in the text its name stands:
  // at each character boundary only the rows whose name starts with that
  // character are tried, and only rows before the best one found so far.
  std::size_t best = std::numeric_limits<std::size_t>::max();
  auto tryCandidates = [&](std::string_view firstChar, std::string_view rest) {
    auto it = byFirstChar_.find(std::string(firstChar));
    if (it == byFirstChar_.end()) return;
    for (std::size_t row : it->second) {
      if (row >= best) break;
      if (rest.starts_with(rows_[row].DrugName)) {
        best = row;
        break;
      }
    }
  };
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = CharLength(text, pos);
    const std::string_view rest = text.substr(pos);
    tryCandidates(rest.substr(0, length), rest);
    // A name cut after a lead byte still matches the first byte of a character here.
    if (length == 2) tryCandidates(rest.substr(0, 1), rest);
    pos += length;
  }
  return best == std::numeric_limits<std::size_t>::max() ? nullptr : &rows_[best];
}

}  // namespace quillet
