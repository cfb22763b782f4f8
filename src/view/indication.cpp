// The indication lookup: a click on a marked drug row names the diseases behind the mark.
#include "app/form1.hpp"
#include "text/cp932.hpp"

namespace quillet {

std::string Form1Model::DiseaseNamesMessage(int mark, const std::array<std::int32_t, 13>& codes) const {
  std::string text = ToSjis(mark == MarkContraindicated ? "禁忌病名:" : "適応病名:");
  std::size_t first = mark == MarkContraindicated ? 10 : 0;
  std::size_t last = mark == MarkContraindicated ? 12 : 9;
  for (std::size_t s = first; s <= last; ++s) {
    std::int32_t c = codes[s];
    if (c <= 1000000 || c >= 10000000 || !FDiseaseMaster) continue;
    if (const std::string* name = FDiseaseMaster->FindDiseaseByCode(std::to_string(c))) text += *name + ",";
  }
  return text;
}

void Form1Model::StringGrid1Click() {
  Guarded([&] {
    const int r = StringGrid1.Row;
    if (r < 0 || static_cast<std::size_t>(r) >= FDetailRowMarks.size()) return;
    const std::int32_t mark = FDetailRowMarks[static_cast<std::size_t>(r)];
    if (mark != MarkNotIndicated && mark != MarkContraindicated) return;
    // The row's own entry: two drugs sharing a name must not show each other's diseases.
    std::array<std::int32_t, 13> codes{};
    for (const FlaggedDrug& d : FFlaggedDrugs)
      if (d.Row == r) {
        codes = d.DiseaseCodes;
        break;
      }
    dialogs_.ShowMessage(DiseaseNamesMessage(mark, codes));
  });
}

}  // namespace quillet
