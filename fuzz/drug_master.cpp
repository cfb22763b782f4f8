// yak.csv: the loader and both lookups.
#include "fuzz_support.hpp"
#include "masters/drug_master.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  DrugMaster master;
  FUZZ_CHECK(master.Load(fuzz::WriteScratch("yak.csv", bytes)));
  const auto& rows = master.Rows();
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The first row of a code and of a name wins.
    const DrugEntry* byCode = master.FindDrugByCode(rows[r].Code);
    FUZZ_CHECK(rows[r].Code.empty() ? byCode == nullptr : byCode != nullptr && byCode <= &rows[r]);
    if (byCode) FUZZ_CHECK(byCode->Code == rows[r].Code);
    const DrugEntry* byName = master.FindDrugByName(rows[r].Name);
    FUZZ_CHECK(byName != nullptr && byName <= &rows[r] && byName->Name == rows[r].Name);
  }
  master.FindDrugByCode(bytes.substr(0, 9));
  master.FindDrugByName(bytes);
  return 0;
}
