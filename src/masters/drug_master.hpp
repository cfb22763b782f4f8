#pragma once
// The drug master yak.csv: procedures, drugs and materials by 9-digit code.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "masters/master_text.hpp"
#include "masters/code_table.hpp"
#include "text/error.hpp"
#include "text/number.hpp"

namespace quillet {

struct DrugEntry {
  std::string Name;
  std::string Code;
  double NumericValue = 0;
  std::int32_t UnitCode = 0;         // 1-60; 0 when the column was not taken
  std::int32_t GenericCategory = 0;  // 1 generic, 2 brand with generics; 0 when not taken
};

class DrugMaster {
 public:
  // Reads yak.csv. The error says why the file cannot be read (missing, no
  // regular file, a failed read), and then no row is kept. A row whose number
  // column is not a number is skipped and listed in BadValues() with its line
  // and column; the rows around it load.
  Status Load(const std::filesystem::path& path);
  const std::vector<FileError>& BadValues() const { return badValues_; }

  // First row (file order, every row) whose Code equals `code` byte for byte.
  // An empty code finds nothing.
  const DrugEntry* FindDrugByCode(std::string_view code) const;
  // The name of one of this master's rows, to be viewed; no text for a row
  // that is not this master's.
  MasterText NameOf(const DrugEntry& row) const {
    const bool own = !rows_.empty() && &row >= rows_.data() && &row < rows_.data() + rows_.size();
    return own ? MasterText(&row.Name) : MasterText();
  }
  // Starts loading what FindDrugByCode(code) reads first: a check that looks
  // up several lines' codes lets their cache misses overlap.
  void Prefetch(std::string_view code) const;
  // GenericCategory of FindDrugByCode(code), read from the code table alone:
  // whole-file passes ask it for every drug line. False when no row has the code.
  bool FindGenericCategory(std::string_view code, std::int32_t& category) const;
  // First row whose Name equals `name` byte for byte.
  const DrugEntry* FindDrugByName(std::string_view name) const;

  std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
  const std::vector<DrugEntry>& Rows() const { return rows_; }

  // Parses one line of yak.csv (line ends already removed) that stands at
  // `at` (its field is not read). The value: false when the line is passed
  // over (shorter than 15 bytes, no comma). A bad number is the error, at its
  // 1-based column.
  static Result<bool> ParseLine(std::string_view text, DrugEntry& entry, const Place& at = {"yak.csv"});

 private:
  void BuildLookups();

  std::vector<DrugEntry> rows_;
  // First row of each code. Codes of digits only (all of the national codes)
  // are found in a flat table keyed by their value and length, one probe at a
  // time without a text copy: whole-file passes look up every drug line.
  struct DigitSlot {
    std::uint64_t Key = 0;  // 0 marks a free slot
    std::uint32_t Row = 0;
    std::int32_t GenericCategory = 0;  // the row's, so a pass need not read the row
  };
  std::vector<DigitSlot> digitSlots_;
  std::size_t digitCount_ = 0;
  void AddDigitCode(const DigitSlot& slot);
  const DigitSlot* FindDigitSlot(std::uint64_t key) const;
  CodeTable byCode_;  // other codes
  std::vector<FileError> badValues_;
  // First row of each name, built at the first lookup by name: the checks
  // and the start-up never make one, and the table costs the start-up a hash
  // of every name.
  struct NameIndex {
    std::once_flag Built;
    CodeTable Table;
  };
  mutable std::unique_ptr<NameIndex> byName_ = std::make_unique<NameIndex>();
};

}  // namespace quillet
