// SI, IY and TO lines: one row of the detail grid each, names and units from
// the drug master, and every drug judged against the receipt's diseases.
#include "app/form1.hpp"
#include "text/number.hpp"
#include "view/unit_names.hpp"

namespace quillet {
bool Form1Model::ShowDetailLine(const std::string& kind, const ClaimRecord& f, std::string& commentLine) {
  const int r = FDetailRowCount;
  EnsureDetailRow(r);
  auto cell = [&](int col) -> std::string& { return StringGrid1.Cell(col, r); };
  cell(0) = kind;
  std::string unit;
  int commentAt = 0;  // field number of a comment code met in field 5, 8 or 9
  for (int k = 2; k <= f.Last() && k - 1 < StringGrid1.ColCount(); ++k) {
    const std::string_view v = f[k];
    switch (k) {
      case 4: {
        const DrugEntry* drug = FDrugMaster ? FDrugMaster->FindDrugByCode(v) : nullptr;
        // The row's mark and the drug's indication come from the check's findings.
        if (!drug) {
          cell(3) = v;
          WriteNoCodeLine(kind, v, CurrentEntry());
        } else {
          cell(3) = drug->Name;
          unit = UnitName(drug->UnitCode);
        }
        break;
      }
      case 5:
        if (IsCommentCode(v) && commentAt == 0) {
          cell(4) = v;
          commentAt = 5;
        } else {
          cell(4) = std::string(v) + unit;
        }
        break;
      case 8:
        if (IsCommentCode(v) && commentAt == 0) {
          cell(7) = v;
          commentAt = 8;
        } else if (v.size() == 3) {
          try {
            cell(7) = UnitName(StrToInt(v));
          } catch (const ConversionError& e) {
            // Shown as written; the rest of the line and the receipt follow.
            cell(7) = v;
            NoteBadValue(e);
          }
        } else {
          cell(7) = v;
        }
        break;
      case 9:
        cell(8) = v;
        if (IsCommentCode(v) && commentAt == 0) commentAt = 9;
        break;
      case 10:
        if (commentAt != 0 || f[11].empty()) cell(9) = v;
        break;
      case 11:
        // A product name in field 11 takes column 9 from field 10.
        if (commentAt != 0)
          cell(10) = v;
        else if (!v.empty())
          cell(9) = v;
        break;
      default:
        cell(k - 1) = v;
        break;
    }
  }
  ++FDetailRowCount;
  if (commentAt == 0) return false;
  // The comment continues on the next row as a comment line of its own:
  // category, payer, the comment code and the text that follows it. The detail
  // row keeps all of its fields (day counts included) in their usual columns.
  commentLine = "CO,";
  for (const std::string_view field : {f[2], f[3], f[commentAt], f[commentAt + 1]}) commentLine.append(field) += ',';
  return true;
}

}  // namespace quillet
