// SY lines: one row of the disease grid each, and the receipt's coded diseases.
#include "app/form1.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {

void Form1Model::ShowDisease(const ClaimRecord& f, int& diseaseRow) {
  const int j = diseaseRow;
  EnsureDiseaseRow(j);
  auto cell = [&](int col) -> std::string& { return StringGrid3.Cell(col, j); };
  if (f.Has(2)) {
    const std::string* name = FDiseaseMaster ? FDiseaseMaster->FindDiseaseByCode(f[2]) : nullptr;
    if (name) {
      cell(1) = *name;
      // A code the master holds that is no number names the disease but
      // cannot take part in the indication check.
      try {
        FDiseaseCodes.push_back(StrToInt(f[2]));
      } catch (const ConversionError& e) {
        NoteBadValue(e);
      }
    } else {
      cell(1) = f[2];  // the row's mark comes from the check's findings
    }
  }
  if (f.Has(3)) cell(2) = FormatDate(WesternDate(f[3]));
  if (f.Has(4)) {
    static const std::string outcomes[] = {ToSjis("繰越"), ToSjis("治癒"), ToSjis("死亡"), ToSjis("中止")};
    const std::string_view o = f[4];
    if (o.size() == 1 && o[0] >= '1' && o[0] <= '4') cell(3) = outcomes[o[0] - '1'];
  }
  const std::string_view modifiers = f[5];
  if (modifiers.size() >= 4) {
    std::string text;
    // 4-byte groups while the group's first byte lies before the last byte.
    for (std::size_t start = 0; start + 1 < modifiers.size(); start += 4) {
      const std::string_view group = modifiers.substr(start, 4);
      const std::string* name = FDiseaseMaster ? FDiseaseMaster->FindModifierByCode(group) : nullptr;
      if (name) text += "," + *name;
    }
    cell(1) += text;
  }
  if (!f[6].empty()) cell(1) = ToSjis("(非コード)") + std::string(f[6]);
  if (!f[7].empty()) cell(4) = f[7];
  if (!f[8].empty()) cell(5) = f[8];
  cell(0) = std::to_string(j);
  ++diseaseRow;
}

}  // namespace quillet
