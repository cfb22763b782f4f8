#include "app/form2.hpp"

#include <utility>

#include "app/mark_notes.hpp"
#include "app/ui.hpp"
#include "check/receipt_check.hpp"
#include "masters/drug_disease.hpp"
#include "platform/paths.hpp"
#include "prescription/prescription_file.hpp"
#include "text/cp932.hpp"
#include "text/error.hpp"

namespace quillet {

RowMark PrescriptionSnapshot::LineMark(int tab, int item) const {
  if (tab < 1 || tab > kTabCount) return RowMark::None;
  const auto& marks = TabAt(tab).Marks;
  if (item < 0 || static_cast<std::size_t>(item) >= marks.size()) return RowMark::None;
  return marks[static_cast<std::size_t>(item)];
}

std::string Form2Model::Caption() { return ToSjis("表上ダブルクリックで閉じる"); }

std::string Form2Model::TabCaption(int tab) { return ToSjis("処方") + std::to_string(tab); }

PrescriptionSnapshot Form2Model::Snapshot() const {
  PrescriptionSnapshot s;
  s.Created = created_;
  s.Visible = visible_;
  s.Generation = generation_;
  for (std::size_t t = 0; t < kTabCount; ++t) {
    s.Tabs[t].Visible = tabVisible_[t];
    s.Tabs[t].Lines = tabs_[t].Items;
    s.Tabs[t].Marks = tabs_[t].Marks;
    s.Tabs[t].Notes = tabs_[t].Notes;
    s.Tabs[t].Selected = tabs_[t].ItemIndex;
    s.Tabs[t].Date = tabDates_[t];
  }
  s.Title = request_.Title;
  s.Notice = notice_;
  s.Status = Status();
  if (created_) s.Legend = Legend();
  return s;
}

Form2Model Form2Model::Saying(std::string title, std::string notice, UserDialogs& dialogs, std::int32_t generation) {
  Form2Model window;
  window.request_.Title = std::move(title);
  window.notice_ = std::move(notice);
  window.dialogs_ = &dialogs;
  window.created_ = true;
  window.generation_ = generation;
  return window;
}

std::vector<std::string> Form2Model::TakeMessages() { return std::exchange(messages_, {}); }

std::vector<PrescriptionSnapshot::LegendEntry> Form2Model::Legend() {
  // Each colour by the name the main window's legend gives it.
  const auto entry = [](RowMark mark, const char* words) {
    return PrescriptionSnapshot::LegendEntry{mark, MarkColourName(mark) + ToSjis(": ") + ToSjis(words)};
  };
  return {entry(RowMark::Uncoded, "薬効・病名表にない薬剤"), entry(RowMark::NotIndicated, "適応病名がない"),
          entry(RowMark::Contraindicated, "禁忌の病名がある")};
}

Form2Model::Form2Model(const PrescriptionRequest& request, UserDialogs& dialogs, std::int32_t generation)
    : request_(request), dialogs_(&dialogs), created_(true), generation_(generation) {
  int found = 0;
  for (std::size_t f = 0; f < request_.FileNames.size(); ++f) {
    const std::string& fileName = request_.FileNames[f];
    if (fileName.empty()) break;  // the later entries are not read
    PrescriptionBlock block = ReadPrescriptionBlock(NativePath(fileName), request_.PatientName);
    if (block.Status == BlockFileMissing) {
      messages_.push_back(fileName + ToSjis("の処方ファイル不明です"));
      continue;
    }
    if (block.Status == BlockNotCp932) {
      messages_.push_back(Describe(block.Error));
      continue;
    }
    if (block.Status == BlockPatientMissing) {
      messages_.push_back(fileName + ToSjis("に") + request_.PatientName + ToSjis("の処方ありません"));
      continue;
    }
    const std::size_t t = static_cast<std::size_t>(found++);
    if (t >= kTabCount) break;  // four entries give four tabs at most
    tabDates_[t] = request_.Dates[f];
    for (const std::string& line : block.Lines) {
      tabs_[t].Items.push_back(line);
      tabs_[t].Marks.push_back(MarkDrugLine(line, t == 0));
      tabs_[t].DrugRows.push_back(lastStoredRow_);
      tabs_[t].Notes.push_back(LineNote(tabs_[t].Marks.back(), lastStoredRow_));
    }
  }
  for (std::size_t t = 1; t < kTabCount; ++t) tabVisible_[t] = found > static_cast<int>(t);
}

RowMark Form2Model::MarkDrugLine(const std::string& line, bool indentFlag) {
  lastStoredRow_ = -1;
  if (!IsDrugLine(line, indentFlag)) return RowMark::None;
  const DrugDiseaseEntry* row = request_.DrugsByName ? request_.DrugsByName->FindDrugDiseaseByNameIn(line) : nullptr;
  if (!row) return RowMark::Uncoded;
  // The same verdict as the check gives the receipt's drug lines.
  const Indication verdict = JudgeIndication(row->DiseaseCodes, request_.DiseaseCodes);
  if (verdict == Indication::Indicated) return RowMark::None;
  lastStoredRow_ = static_cast<std::int32_t>(markedDrugs_.size());
  markedDrugs_.push_back(row->DiseaseCodes);
  markedNames_.push_back(row->DrugName);
  return verdict == Indication::Contraindicated ? RowMark::Contraindicated : RowMark::NotIndicated;
}

std::string Form2Model::LineNote(RowMark mark, std::int32_t storedRow) const {
  if (mark == RowMark::Uncoded)
    return ToSjis("黄の行: 薬効・病名表(drdisy.csv)に名前の見つからない薬剤です。適応病名を調べられません");
  if (!NamesDiseases(mark) || storedRow < 0) return {};
  // Said as the main window says a drug line's finding: the drug, and the
  // diseases of this receipt it was judged against.
  Finding finding;
  finding.Kind = mark == RowMark::Contraindicated ? FindingKind::Contraindicated : FindingKind::NotIndicated;
  finding.Name = FindingText(markedNames_[static_cast<std::size_t>(storedRow)]);
  finding.DiseaseCodes = markedDrugs_[static_cast<std::size_t>(storedRow)];
  return RowNote(WindowGrid::Detail, mark, {FindingExplanation(finding, request_.Diseases, request_.DiseaseCodes)});
}

void Form2Model::SelectLine(int list, int item) {
  if (list < 1 || list > kTabCount) return;
  tabs_[static_cast<std::size_t>(list - 1)].ItemIndex = item;
  noteList_ = list;
}

std::string Form2Model::Status() const {
  if (noteList_ < 1 || noteList_ > kTabCount) return {};
  const Tab& tab = tabs_[static_cast<std::size_t>(noteList_ - 1)];
  if (tab.ItemIndex < 0 || static_cast<std::size_t>(tab.ItemIndex) >= tab.Notes.size()) return {};
  return tab.Notes[static_cast<std::size_t>(tab.ItemIndex)];
}

void Form2Model::ListBoxClick(int list) {
  if (list < 1 || list > kTabCount) return;
  // The clicked line's own note (its own drug row, never another drug whose
  // name also occurs in the line) goes to the status line.
  noteList_ = list;
}

void Form2Model::ExplainLine(int list) {
  if (!dialogs_ || list < 1 || list > kTabCount) return;
  noteList_ = list;
  if (const std::string note = Status(); !note.empty()) dialogs_->ShowMessage(note);
}

void Form2Model::ListBoxDblClick(int list) {
  if (list < 1 || list > kTabCount) return;
  Close();
}

}  // namespace quillet
