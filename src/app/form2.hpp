#pragma once
// The prescription window's model: the patient's prescriptions of the billed
// days, one per tab, every line marked by what the drug-disease name table says
// about the receipt's diseases. The main window creates it for a check with
// what it needs; the Qt window TForm2 and the headless driver read its
// snapshot and send it the user's events.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/row_mark.hpp"

namespace quillet {

class DiseaseMaster;
class DrugDiseaseTable;
class UserDialogs;

// What the window shows, copied out of the model.
struct PrescriptionSnapshot {
  static constexpr int kTabCount = 4;
  struct Tab {
    bool Visible = false;
    std::vector<std::string> Lines;  // CP932 lines as read
    std::vector<RowMark> Marks;      // one per line
    std::vector<std::string> Notes;  // one per line: what its mark means (CP932), "" for none
    int Selected = -1;               // the selected line, -1 for none
    std::string Date;                // CP932: the day of the prescription ("10月6日"), "" for none
  };
  // A colour the lines are painted in, with what it means (CP932).
  struct LegendEntry {
    RowMark Mark = RowMark::None;
    std::string Text;
  };
  // False for the empty window of the start-up, until a check creates one.
  bool Created = false;
  bool Visible = false;
  // Counts the windows made: a view rebuilds its lists when it changes.
  std::int32_t Generation = 0;
  std::array<Tab, kTabCount> Tabs{};
  // CP932: whose prescriptions of which month, from which claim file; "" before a check.
  std::string Title;
  // CP932: what the window says instead of lines (no prescription fee, files not
  // found while following the main window); "" for nothing.
  std::string Notice;
  // CP932: what the window's status line says: the note of the line last
  // selected or clicked, "" for an unmarked one.
  std::string Status;
  std::vector<LegendEntry> Legend;

  // Tab `tab` (1..4).
  const Tab& TabAt(int tab) const { return Tabs.at(static_cast<std::size_t>(tab - 1)); }
  // The mark of line `item` (0-based) of tab `tab` (1..4); None outside the tab.
  RowMark LineMark(int tab, int item) const;
};

// What a prescription check hands the window it creates.
struct PrescriptionRequest {
  // The files of the billed days, in order; an empty entry ends them.
  std::array<std::string, 4> FileNames;
  std::string PatientName;               // CP932, as the prescription files name the patient
  std::vector<std::int32_t> DiseaseCodes;  // the receipt's coded diseases
  const DrugDiseaseTable* DrugsByName = nullptr;  // drdisy.csv; none: every drug line is uncoded
  const DiseaseMaster* Diseases = nullptr;        // names the diseases behind a mark
  std::string Title;                              // CP932, the window's title
  std::array<std::string, 4> Dates;               // CP932, the day of each file ("10月6日")
};

class Form2Model {
 public:
  static constexpr int kTabCount = PrescriptionSnapshot::kTabCount;

  // The empty window of the start-up.
  Form2Model() = default;
  // Loading: reads every named prescription file in order, reports the missing
  // ones in message boxes, fills the tabs in the order the patient was found
  // and marks every line. `generation` counts the windows made so far.
  Form2Model(const PrescriptionRequest& request, UserDialogs& dialogs, std::int32_t generation);
  // A window without lines that says `notice` (CP932) under `title`.
  static Form2Model Saying(std::string title, std::string notice, UserDialogs& dialogs, std::int32_t generation);

  // What the loading found to tell (missing files, a patient not in a file),
  // CP932, taken once: the main window says them after the window shows, or
  // in the window when it follows the main window from receipt to receipt.
  std::vector<std::string> TakeMessages();
  void SetNotice(std::string notice) { notice_ = std::move(notice); }
  // The colours of the lines, with what each means.
  static std::vector<PrescriptionSnapshot::LegendEntry> Legend();

  static std::string Caption();            // CP932
  static std::string TabCaption(int tab);  // tab 1..4, CP932

  PrescriptionSnapshot Snapshot() const;
  bool Visible() const { return visible_; }
  std::int32_t Generation() const { return generation_; }

  // ---- Events. The main window closes it before its commands so that it
  // never stays beside another receipt than its own.
  void Show() { visible_ = true; }
  void Close() { visible_ = false; }
  // The user selects line `item` of list `list` (1..4); -1 selects none.
  void SelectLine(int list, int item);
  // ListBox1..4: a click on the selected line shows its note in the
  // window's status line (no box: the note is there and in the line's tip);
  // a double click closes the window.
  void ListBoxClick(int list);
  void ListBoxDblClick(int list);
  // The key i on the selected line of list `list`: its note in a box, as the
  // main window's i says a detail row's (a drug's, the diseases of this
  // receipt it was judged against).
  void ExplainLine(int list);
  // The note of the line last selected or clicked (CP932), "" for none.
  std::string Status() const;

 private:
  // The mark of one prescription line; a marked drug stores its disease codes.
  RowMark MarkDrugLine(const std::string& line, bool indentFlag);
  // What the mark of a line means, in words (CP932); "" for an unmarked line.
  std::string LineNote(RowMark mark, std::int32_t storedRow) const;

  struct Tab {
    std::vector<std::string> Items;
    std::vector<RowMark> Marks;
    std::vector<std::string> Notes;
    // Per line: the entry of markedDrugs_ its mark stored, -1 for none.
    std::vector<std::int32_t> DrugRows;
    int ItemIndex = -1;
  };

  PrescriptionRequest request_;
  UserDialogs* dialogs_ = nullptr;
  std::vector<std::string> messages_;
  std::string notice_;
  std::array<std::string, kTabCount> tabDates_{};
  bool created_ = false;
  bool visible_ = false;
  std::int32_t generation_ = 0;
  std::array<Tab, kTabCount> tabs_{};
  std::array<bool, kTabCount> tabVisible_{true, false, false, false};
  // The disease codes of each marked drug's row (all tabs, in marking order):
  // 1-10 indicated, 11-13 contraindicated.
  std::vector<std::array<std::int32_t, 13>> markedDrugs_;
  // The name each marked drug was found by (CP932), as its row has it.
  std::vector<std::string> markedNames_;
  // The list whose selected line the status line explains; 0 for none.
  int noteList_ = 0;
  std::int32_t lastStoredRow_ = -1;  // set by MarkDrugLine
};

}  // namespace quillet
