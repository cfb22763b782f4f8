// The indication lookup: a click on a marked drug row names the diseases behind the mark.
#include "app/form1.hpp"
#include "check/receipt_check.hpp"
#include "text/cp932.hpp"

namespace quillet {

std::string Form1Model::DiseaseNamesMessage(int mark, const std::array<std::int32_t, 13>& codes) const {
  const FindingKind kind = mark == MarkContraindicated ? FindingKind::Contraindicated : FindingKind::NotIndicated;
  std::string text = ToSjis(kind == FindingKind::Contraindicated ? "禁忌病名:" : "適応病名:");
  for (const std::string& name : DiseaseNamesOf(kind, codes, FDiseaseMaster.get())) text += name + ",";
  return text;
}

void Form1Model::ClickDetailRow() {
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
