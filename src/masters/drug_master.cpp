#include "masters/drug_master.hpp"

#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text from `from` up to the next comma (or the end); `end` receives the
// comma's position or npos.
std::string_view ColumnAt(std::string_view text, std::size_t from, std::size_t& end) {
  end = text.find(',', from);
  return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

}  // namespace

bool DrugMaster::ParseLine(std::string_view text, DrugEntry& entry) {
  entry = DrugEntry{};
  if (text.size() < 15) return false;
  const std::size_t c1 = text.find(',');
  if (c1 == std::string_view::npos) return false;
  entry.Name = std::string(text.substr(0, c1));

  // Column 2 carries one leading character (a marker, not a digit) before its number.
  std::size_t c2 = 0;
  std::string_view column2 = ColumnAt(text, c1 + 1, c2);
  if (!column2.empty()) {
    const std::size_t skip =
        (IsSjisLeadByte(static_cast<unsigned char>(column2[0])) && column2.size() > 1) ? 2 : 1;
    std::string_view number = column2.substr(skip);
    if (!number.empty()) {
      entry.NumericValue = number.find('.') != std::string_view::npos
                               ? StrToFloat(number)
                               : static_cast<double>(StrToInt(number));
    }
  }
  if (c2 == std::string_view::npos) return true;

  std::size_t c3 = 0;
  entry.Code = std::string(ColumnAt(text, c2 + 1, c3));
  if (c3 == std::string_view::npos || c3 + 1 >= text.size() || !IsDigit(text[c3 + 1])) return true;

  std::size_t c4 = 0;
  entry.UnitCode = StrToInt(ColumnAt(text, c3 + 1, c4));
  if (c4 == std::string_view::npos || c4 + 1 >= text.size() || !IsDigit(text[c4 + 1])) return true;

  // Column 5 is the last column: everything after it belongs to the number,
  // so stray further columns surface as a conversion error.
  entry.GenericCategory = StrToInt(text.substr(c4 + 1));
  return true;
}

bool DrugMaster::Load(const std::filesystem::path& path) {
  rows_.clear();
  byCode_.clear();
  byName_.clear();
  LineReader reader;
  if (!reader.Open(path)) return false;
  TextLine line;
  DrugEntry entry;
  while (reader.ReadLine(line)) {
    if (ParseLine(line.Text, entry)) Add(std::move(entry));
  }
  return true;
}

void DrugMaster::Add(DrugEntry entry) {
  const std::size_t row = rows_.size();
  rows_.push_back(std::move(entry));
  const DrugEntry& added = rows_.back();
  // try_emplace keeps the earlier row when a code or name repeats.
  if (!added.Code.empty()) byCode_.try_emplace(added.Code, row);
  byName_.try_emplace(added.Name, row);
}

const DrugEntry* DrugMaster::FindDrugByCode(std::string_view code) const {
  if (code.empty()) return nullptr;
  auto it = byCode_.find(std::string(code));
  return it == byCode_.end() ? nullptr : &rows_[it->second];
}

const DrugEntry* DrugMaster::FindDrugByName(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &rows_[it->second];
}

}  // namespace quillet
