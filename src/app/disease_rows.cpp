// SY lines: one row of the disease grid each. Which diseases are coded, and
// which codes are unknown, is the check's to say.
#include "app/receipt_renderer.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {

void ReceiptRenderer::ShowDisease(const ClaimRecord& f, int row) {
  const int j = row;
  EnsureDiseaseRow(j);
  auto cell = [&](int col) -> std::string& { return out_.DiseaseGrid.Cell(col, j); };
  cell(disease_column::Name) = DiseaseName(f);
  if (f.Has(sy::StartDate)) cell(disease_column::StartDate) = FormatDate(WesternDate(f[sy::StartDate]));
  if (f.Has(sy::Outcome)) {
    static const std::string outcomes[] = {ToSjis("繰越"), ToSjis("治癒"), ToSjis("死亡"), ToSjis("中止")};
    const std::string_view o = f[sy::Outcome];
    if (o.size() == 1 && o[0] >= '1' && o[0] <= '4') cell(disease_column::Outcome) = outcomes[o[0] - '1'];
  }
  // The main disease in a word: the code "01" alone tells the clerk nothing.
  if (!f[sy::MainDisease].empty()) {
    static const std::string mainDisease = ToSjis("主病");
    cell(disease_column::MainDisease) = f[sy::MainDisease] == "01" ? mainDisease : std::string(f[sy::MainDisease]);
  }
  if (!f[sy::DiseaseComment].empty()) cell(disease_column::Comment) = f[sy::DiseaseComment];
  cell(disease_column::Number) = std::to_string(j);
}

std::string ReceiptRenderer::DiseaseName(const ClaimRecord& f) {
  const DiseaseMaster* diseases = in_.Using.Diseases;
  std::string text;
  if (f.Has(sy::DiseaseCode)) {
    const std::string_view code = f[sy::DiseaseCode];
    const std::string* name = diseases ? diseases->FindDiseaseByCode(code) : nullptr;
    if (name) {
      text = *name;
      // A code the master holds that is no number names the disease but
      // cannot take part in the indication check: the clerk is told.
      if (const Result<std::int32_t> number = ReadInt(code, ShowingField(sy::DiseaseCode)); !number)
        NoteBadValue(number.Error());
    } else {
      text = code;  // the row's mark comes from the check's findings
    }
  }
  ForEachModifierGroup(f[sy::Modifiers], [&](std::string_view group) {
    if (const std::string* name = diseases ? diseases->FindModifierByCode(group) : nullptr)
      text += "," + *name;
  });
  if (!f[sy::DiseaseText].empty()) text = ToSjis("(非コード)") + std::string(f[sy::DiseaseText]);
  return text;
}

}  // namespace quillet
