#pragma once
// The two drug-disease masters: drdi.csv keyed by drug code (claim lines) and
// drdisy.csv keyed by drug name (prescription lines).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/error.hpp"
#include "text/number.hpp"

namespace quillet {

// A disease code of the table as the disease master writes it: seven
// characters, so a code read as the number 703002 is "0703002" again. Only the
// empty slot (0) is no code.
constexpr bool IsDiseaseCode(std::int32_t code) { return code > 0 && code < 10000000; }
std::string DiseaseCodeText(std::int32_t code);

struct DrugDiseaseEntry {
  // Slots 0-9 indicated disease codes, 10-12 contraindicated; 0 where none.
  std::array<std::int32_t, 13> DiseaseCodes{};
  std::int32_t DrugCode = 0;  // drdi.csv only
  std::string DrugName;
};

// Splits a line by the comma-text rule the clinic's master files are written in:
// blanks and control characters before a column are skipped; a column that
// begins with a double quote runs to the matching quote ("" inside is one
// quote) and may hold commas and blanks; any other column ends at the first
// comma, blank or control character; after a column blanks are skipped and one
// comma (with the blanks after it) is passed over.
std::vector<std::string> SplitCommaText(std::string_view line);

class DrugDiseaseTable {
 public:
  enum class Key { DrugCode, DrugName };

  // Reads drdi.csv (Key::DrugCode) or drdisy.csv (Key::DrugName) whole; every
  // line is a row, empty lines included. The error says why the file cannot
  // be read (missing, no regular file, a failed read); then no row is kept. A
  // line whose code column is not an integer is skipped and listed in
  // BadValues() with its line and column.
  Status Load(const std::filesystem::path& path, Key key);
  const std::vector<FileError>& BadValues() const { return badValues_; }

  // First row whose DrugCode equals `code` read as a decimal number; a code
  // text that is not a decimal integer finds nothing.
  const DrugDiseaseEntry* FindDrugDiseaseByCode(std::string_view code) const;
  // First row (in file order) whose non-empty DrugName occurs in `text`,
  // searched character by character.
  const DrugDiseaseEntry* FindDrugDiseaseByNameIn(std::string_view text) const;

  std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
  const std::vector<DrugDiseaseEntry>& Rows() const { return rows_; }

 private:
  std::vector<DrugDiseaseEntry> rows_;
  std::vector<FileError> badValues_;
  std::unordered_map<std::int32_t, std::size_t> byCode_;
  // Row numbers of non-empty names by their first character (1 or 2 bytes), in row order.
  std::unordered_map<std::string, std::vector<std::size_t>> byFirstChar_;
};

}  // namespace quillet
