// drdi.csv and drdisy.csv: the loader (comma-text rule) and both lookups, the
// name search checked against a plain character-by-character scan.
#include "fuzz_support.hpp"
#include "masters/drug_disease.hpp"
#include "text/cp932.hpp"

using namespace quillet;

namespace {

const DrugDiseaseEntry* LinearNameIn(const DrugDiseaseTable& table, std::string_view text) {
  for (const DrugDiseaseEntry& row : table.Rows()) {
    if (row.DrugName.empty()) continue;
    for (std::size_t pos = 0; pos < text.size();) {
      if (text.substr(pos).starts_with(row.DrugName)) return &row;
      pos += (IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
    }
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool byName = data[0] & 1;
  const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
  DrugDiseaseTable table;
  FUZZ_CHECK(table.Load(fuzz::WriteScratch("drdi.csv", bytes),
                        byName ? DrugDiseaseTable::Key::DrugName : DrugDiseaseTable::Key::DrugCode));
  for (const DrugDiseaseEntry& row : table.Rows()) {
    const DrugDiseaseEntry* found = table.FindDrugDiseaseByCode(std::to_string(row.DrugCode));
    FUZZ_CHECK(found != nullptr && found->DrugCode == row.DrugCode && found <= &row);
  }
  // The lookup text: the last line of the input.
  const std::size_t cut = bytes.find_last_of("\r\n");
  const std::string_view text = cut == std::string_view::npos ? bytes : bytes.substr(cut + 1);
  FUZZ_CHECK(table.FindDrugDiseaseByNameIn(text) == LinearNameIn(table, text));
  return 0;
}
