// The indication lookup: a click on a marked drug row names the diseases behind the mark.
#include "app/form1.hpp"
#include "check/receipt_check.hpp"
#include "text/cp932.hpp"

namespace quillet {

std::string DiseaseNamesMessage(RowMark mark, const std::array<std::int32_t, 13>& codes, const DiseaseMaster* diseases) {
  const FindingKind kind = mark == RowMark::Contraindicated ? FindingKind::Contraindicated : FindingKind::NotIndicated;
  std::string text = ToSjis(kind == FindingKind::Contraindicated ? "禁忌病名:" : "適応病名:");
  for (const std::string& name : DiseaseNamesOf(kind, codes, diseases)) text += name + ",";
  return text;
}

void Form1Model::ClickDetailRow() {
  const int r = cells_.DetailGrid.Row;
  if (r < 0 || static_cast<std::size_t>(r) >= cells_.DetailMarks.size()) return;
  const RowMark mark = cells_.DetailMarks[static_cast<std::size_t>(r)];
  if (!NamesDiseases(mark)) {
    // Any other mark: why the row is painted, as the status line says it.
    if (const std::string& note = cells_.DetailNotes.at(static_cast<std::size_t>(r)); mark != RowMark::None && !note.empty())
      dialogs_.ShowMessage(note);
    return;
  }
  // The row's own entry: two drugs sharing a name must not show each other's diseases.
  std::array<std::int32_t, 13> codes{};
  for (const FlaggedDrug& d : cells_.FlaggedDrugs)
    if (d.Row == r) {
      codes = d.DiseaseCodes;
      break;
    }
  dialogs_.ShowMessage(DiseaseNamesMessage(mark, codes, startup_.Diseases()));
}

}  // namespace quillet
