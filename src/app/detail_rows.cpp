// SI, IY and TO lines: one row of the detail grid each, names and units from
// the drug master, and every drug judged against the receipt's diseases.
#include "app/receipt_renderer.hpp"
#include "text/number.hpp"
#include "view/unit_names.hpp"

namespace quillet {

std::string DetailName(const ClaimRecord& line, const DrugMaster* drugs) {
  if (line.Last() < billed::ItemCode) return {};
  const std::string_view code = line.Field(billed::ItemCode);
  const DrugEntry* drug = drugs ? drugs->FindDrugByCode(code) : nullptr;
  return drug ? drug->Name : std::string(code);
}

void ReceiptRenderer::ShowDetailLine(const ClaimRecord& line, int row) {
  const DrugMaster* drugs = in_.Using.Drugs;
  const int r = row;
  EnsureDetailRow(r);
  auto cell = [&](int col) -> std::string& { return out_.DetailGrid.Cell(col, r); };
  // Fields 8-11 are a TO line's unit, unit price, material and product
  // names; on an SI or IY line field 8 and 9 may hold a comment code.
  const std::string kind(line.Kind());
  const ClaimRecord& f = line;
  cell(detail_column::Kind) = kind;
  std::string unit;
  // Field 5, 8 or 9 when the line continues as a comment: that field shows the code as written.
  const int commentAt = CommentContinuationField(line);
  for (int k = 2; k <= f.Last() && k - 1 < out_.DetailGrid.ColCount(); ++k) {
    const std::string_view v = f[k];
    switch (k) {
      case billed::ItemCode: {
        const DrugEntry* drug = drugs ? drugs->FindDrugByCode(v) : nullptr;
        // The row's mark and the drug's indication come from the check's findings.
        if (!drug) {
          cell(detail_column::Name) = v;
          NoteUncoded(kind, v);
        } else {
          cell(detail_column::Name) = drug->Name;
          unit = UnitName(drug->UnitCode);
        }
        break;
      }
      case billed::Quantity:
        cell(detail_column::Quantity) = commentAt == billed::Quantity ? std::string(v) : std::string(v) + unit;
        break;
      case to::Unit:
        if (commentAt != to::Unit && v.size() == 3) {
          if (const Result<std::int32_t> code = ReadInt(v, ShowingField(to::Unit))) {
            cell(detail_column::Unit) = UnitName(code.Value());
          } else {
            // Shown as written; the rest of the line and the receipt follow.
            cell(detail_column::Unit) = v;
            NoteBadValue(code.Error());
          }
        } else {
          cell(detail_column::Unit) = v;
        }
        break;
      case to::UnitPrice:
        cell(detail_column::UnitPrice) = v;
        break;
      case to::MaterialName:
        if (commentAt != 0 || f[to::ProductName].empty()) cell(detail_column::MaterialName) = v;
        break;
      case to::ProductName:
        // A product name takes the material's column from the material name;
        // after a comment code the two fields are the comment's code and text.
        if (commentAt != 0)
          cell(detail_column::Specification) = v;
        else if (!v.empty())
          cell(detail_column::MaterialName) = v;
        break;
      default:
        // Most day fields are empty: they take no room in the row.
        out_.DetailGrid.Set(k - 1, r, v);
        break;
    }
  }
  // The detail row keeps all of its fields (day counts included) in their
  // usual columns; the comment follows on a row of its own.
  out_.DetailRowCount = r + 1;
}

}  // namespace quillet
