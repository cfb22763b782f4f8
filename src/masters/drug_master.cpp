#include "masters/drug_master.hpp"

#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// A code of 1-17 digits as value x 32 + length: "012" and "12" stay apart, and
// no key is 0. 0 for any other code.
std::uint64_t DigitKey(std::string_view code) {
  if (code.empty()) return 0;
  const std::optional<std::int64_t> value = ReadCount(code, 17);
  return value ? static_cast<std::uint64_t>(*value) * 32 + code.size() : 0;
}

std::size_t Slot(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

// The text from `from` up to the next comma (or the end); `end` receives the
// comma's position or npos.
std::string_view ColumnAt(std::string_view text, std::size_t from, std::size_t& end) {
  end = text.find(',', from);
  return text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}

}  // namespace

Result<bool> DrugMaster::ParseLine(std::string_view text, DrugEntry& entry, const Place& at) {
  const auto column = [&at](std::int32_t n) { return Place{at.File, at.Line, n}; };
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
    if (number.find('.') != std::string_view::npos) {
      const Result<double> value = ReadDecimal(number, column(2));
      if (!value) return value.Error();
      entry.NumericValue = value.Value();
    } else if (!number.empty()) {
      const Result<std::int32_t> value = ReadInt(number, column(2));
      if (!value) return value.Error();
      entry.NumericValue = static_cast<double>(value.Value());
    }
  }
  if (c2 == std::string_view::npos) return true;

  std::size_t c3 = 0;
  entry.Code = std::string(ColumnAt(text, c2 + 1, c3));
  // A column not starting with a digit is not taken, nor anything after it.
  if (c3 == std::string_view::npos || !IsPlainDigits(text.substr(c3 + 1, 1))) return true;

  std::size_t c4 = 0;
  const Result<std::int32_t> unit = ReadInt(ColumnAt(text, c3 + 1, c4), column(4));
  if (!unit) return unit.Error();
  entry.UnitCode = unit.Value();
  if (c4 == std::string_view::npos || !IsPlainDigits(text.substr(c4 + 1, 1))) return true;

  // Column 5 is the last column: everything after it belongs to the number,
  // so stray further columns surface as a bad value.
  const Result<std::int32_t> category = ReadInt(text.substr(c4 + 1), column(5));
  if (!category) return category.Error();
  entry.GenericCategory = category.Value();
  return true;
}

Status DrugMaster::Load(const std::filesystem::path& path) {
  rows_.clear();
  digitSlots_.clear();
  digitCount_ = 0;
  byCode_.Reset(0);
  byName_ = std::make_unique<NameIndex>();
  badValues_.clear();
  LineReader reader;
  if (Status opened = reader.Open(path); !opened) return opened;
  rows_.reserve(ExpectedRows(path, 44));
  // The lookups are built once over all rows, each table sized for them. A
  // row with a bad number costs that row only.
  const std::string file = SjisPathName(path);
  std::string_view line;
  DrugEntry entry;
  while (reader.ReadLine(line)) {
    const Result<bool> row = ParseLine(line, entry, {file, reader.LineNumber()});
    if (!row)
      badValues_.push_back(row.Error());
    else if (row.Value())
      rows_.push_back(std::move(entry));
  }
  if (Status read = reader.ReadStatus(); !read) {
    // Never half a master: a drug missing from it would look unknown.
    rows_.clear();
    badValues_.clear();
    return read;
  }
  BuildLookups();
  return {};
}

void DrugMaster::BuildLookups() {
  std::size_t slots = 1024;
  while (slots < 2 * rows_.size()) slots *= 2;
  digitSlots_.assign(slots, DigitSlot{});
  digitCount_ = 0;
  byCode_.Reset(16);
  const auto code = [this](std::size_t row) -> std::string_view { return rows_[row].Code; };
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    const DrugEntry& r = rows_[row];
    const auto at = static_cast<std::uint32_t>(row);
    // The earlier row is kept when a code repeats.
    if (const std::uint64_t key = DigitKey(r.Code)) {
      AddDigitCode({key, at, r.GenericCategory});
    } else if (!r.Code.empty()) {
      byCode_.Add(r.Code, at, code);
    }
  }
}

void DrugMaster::AddDigitCode(const DigitSlot& slot) {
  // At most half full, so that a probe ends soon.
  if (2 * (digitCount_ + 1) > digitSlots_.size()) {
    std::vector<DigitSlot> old = std::move(digitSlots_);
    digitSlots_.assign(old.empty() ? 1024 : old.size() * 2, DigitSlot{});
    digitCount_ = 0;
    for (const DigitSlot& s : old)
      if (s.Key != 0) AddDigitCode(s);
  }
  const std::size_t mask = digitSlots_.size() - 1;
  for (std::size_t i = Slot(slot.Key, mask);; i = (i + 1) & mask) {
    if (digitSlots_[i].Key == slot.Key) return;
    if (digitSlots_[i].Key == 0) {
      digitSlots_[i] = slot;
      ++digitCount_;
      return;
    }
  }
}

const DrugMaster::DigitSlot* DrugMaster::FindDigitSlot(std::uint64_t key) const {
  if (digitSlots_.empty()) return nullptr;
  const std::size_t mask = digitSlots_.size() - 1;
  for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
    if (digitSlots_[i].Key == key) return &digitSlots_[i];
    if (digitSlots_[i].Key == 0) return nullptr;
  }
}

void DrugMaster::Prefetch(std::string_view code) const {
#if defined(__GNUC__)
  if (const std::uint64_t key = DigitKey(code); key != 0 && !digitSlots_.empty())
    __builtin_prefetch(&digitSlots_[Slot(key, digitSlots_.size() - 1)]);
#else
  (void)code;
#endif
}

const DrugEntry* DrugMaster::FindDrugByCode(std::string_view code) const {
  if (code.empty()) return nullptr;
  if (const std::uint64_t key = DigitKey(code)) {
    const DigitSlot* slot = FindDigitSlot(key);
    return slot ? &rows_[slot->Row] : nullptr;
  }
  const std::int64_t row = byCode_.Find(code, [this](std::size_t r) -> std::string_view { return rows_[r].Code; });
  return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)];
}

bool DrugMaster::FindGenericCategory(std::string_view code, std::int32_t& category) const {
  if (const std::uint64_t key = DigitKey(code)) {
    const DigitSlot* slot = FindDigitSlot(key);
    if (slot) category = slot->GenericCategory;
    return slot != nullptr;
  }
  const DrugEntry* drug = FindDrugByCode(code);
  if (drug) category = drug->GenericCategory;
  return drug != nullptr;
}

const DrugEntry* DrugMaster::FindDrugByName(std::string_view name) const {
  const auto nameOf = [this](std::size_t r) -> std::string_view { return rows_[r].Name; };
  std::call_once(byName_->Built, [&] {
    byName_->Table.Reset(rows_.size());
    // The earlier row is kept when a name repeats.
    for (std::size_t row = 0; row < rows_.size(); ++row)
      byName_->Table.Add(rows_[row].Name, static_cast<std::uint32_t>(row), nameOf);
  });
  const std::int64_t row = byName_->Table.Find(name, nameOf);
  return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)];
}

}  // namespace quillet
