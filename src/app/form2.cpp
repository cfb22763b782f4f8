#include "app/form2.hpp"

#include "app/form1.hpp"
#include "check/receipt_check.hpp"
#include "platform/paths.hpp"
#include "prescription/prescription_file.hpp"
#include "text/cp932.hpp"
#include "text/error.hpp"
#include "text/number.hpp"

namespace quillet {

std::string Form2Model::Caption() { return ToSjis("表上ダブルクリックで閉じる"); }

std::string Form2Model::TabCaption(int tab) { return ToSjis("処方") + std::to_string(tab); }

std::int32_t Form2Model::LineMark(int tab, int item) const {
  if (tab < 1 || tab > kTabCount) return MarkNone;
  const auto& marks = FLineMarks[static_cast<std::size_t>(tab - 1)];
  if (item < 0 || static_cast<std::size_t>(item) >= marks.size()) return MarkNone;
  return marks[static_cast<std::size_t>(item)];
}

void Form2Model::FormCreate(Form1Model& owner) {
  owner_ = &owner;
  Created = true;
  int found = 0;
  for (const std::string& fileName : owner.FPrescriptionFileNames) {
    if (fileName.empty()) break;  // the later entries are not read
    PrescriptionBlock block = ReadPrescriptionBlock(NativePath(fileName), owner.FPatientName);
    if (block.Status == BlockFileMissing) {
      owner.Dialogs().ShowMessage(fileName + ToSjis("の処方ファイル不明です"));
      continue;
    }
    if (block.Status == BlockNotCp932) {
      owner.Dialogs().ShowMessage(Describe(block.Error));
      continue;
    }
    if (block.Status == BlockPatientMissing) {
      owner.Dialogs().ShowMessage(fileName + ToSjis("に") + owner.FPatientName + ToSjis("の処方ありません"));
      continue;
    }
    const std::size_t t = static_cast<std::size_t>(found++);
    if (t >= kTabCount) break;  // four entries give four tabs at most
    for (const std::string& line : block.Lines) {
      listBoxes_[t].Items.push_back(line);
      FLineMarks[t].push_back(MarkDrugLine(line, t == 0));
      FLineRows[t].push_back(lastStoredRow_);
    }
  }
  for (std::size_t t = 1; t < kTabCount; ++t) tabVisible_[t] = found > static_cast<int>(t);
}

std::int32_t Form2Model::MarkDrugLine(const std::string& line, bool indentFlag) {
  lastStoredRow_ = -1;
  if (!IsDrugLine(line, indentFlag)) return MarkNone;
  const DrugDiseaseEntry* row =
      owner_ && owner_->FDrugDiseaseNameTable ? owner_->FDrugDiseaseNameTable->FindDrugDiseaseByNameIn(line) : nullptr;
  if (!row) return MarkUncoded;
  FLookupRow[0] = row->DrugName;
  for (std::size_t s = 0; s < row->DiseaseCodes.size(); ++s) FLookupRow[s + 1] = DiseaseCodeText(row->DiseaseCodes[s]);
  auto store = [&] {
    lastStoredRow_ = static_cast<std::int32_t>(FMarkedDrugs.size());
    FMarkedDrugs.push_back(FLookupRow);
  };
  // The same verdict as the check gives the receipt's drug lines.
  switch (JudgeIndication(row->DiseaseCodes, owner_->FDiseaseCodes)) {
    case Indication::Indicated:
      return MarkNone;
    case Indication::Contraindicated:
      store();
      return MarkContraindicated;
    case Indication::NotIndicated:
      break;
  }
  store();
  return MarkNotIndicated;
}

void Form2Model::ListBoxClick(int list) {
  if (!owner_ || list < 1 || list > kTabCount) return;
  const ListBox& box = List(list);
  const std::int32_t mark = LineMark(list, box.ItemIndex);
  if (mark != MarkNotIndicated && mark != MarkContraindicated) return;
  // The clicked line's own row: another stored drug whose name also occurs in
  // the line must not lend it its diseases.
  std::array<std::int32_t, 13> codes{};
  const std::int32_t stored = FLineRows[static_cast<std::size_t>(list - 1)][static_cast<std::size_t>(box.ItemIndex)];
  if (stored >= 0) {
    const auto& row = FMarkedDrugs[static_cast<std::size_t>(stored)];
    for (std::size_t s = 0; s < codes.size(); ++s) codes[s] = StrToInt(row[s + 1]);
  }
  owner_->Dialogs().ShowMessage(owner_->DiseaseNamesMessage(mark, codes));
}

void Form2Model::ListBoxDblClick(int list) {
  if (list < 1 || list > kTabCount) return;
  Close();
}

}  // namespace quillet
