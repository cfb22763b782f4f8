#pragma once
// The prescription window's model: the patient's prescriptions of the billed
// days, one per tab, every line marked by what the drug-disease name table says
// about the receipt's diseases. It reads the main window's fields while it is
// created; the Qt window TForm2 and the headless driver render what it holds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

class Form1Model;

class Form2Model {
 public:
  static constexpr int kTabCount = 4;

  struct ListBox {
    std::vector<std::string> Items;  // CP932 lines as read
    int ItemIndex = -1;              // the selected item, -1 for none
  };

  // The main window closes it before its commands so that it never stays
  // beside another receipt than its own.
  bool Visible = false;
  void Close() { Visible = false; }
  void Show() { Visible = true; }

  // Counts the windows made: a view rebuilds its lists when it changes.
  std::int32_t Generation = 0;
  // False for the empty window of the start-up, until a check creates one.
  bool Created = false;

  static std::string Caption();               // CP932
  static std::string TabCaption(int tab);     // tab 1..4, CP932

  // Loading: reads every named prescription file of `owner` in order, reports
  // the missing ones in message boxes, fills the tabs in the order the patient
  // was found and marks every line.
  void FormCreate(Form1Model& owner);

  // The mark of one prescription line; a line marked 2 or 3 stores its row.
  std::int32_t MarkDrugLine(const std::string& line, bool indentFlag);

  // ListBox1..4: a click on the selected item names the diseases of a line
  // marked 2 or 3; a double click closes the window.
  void ListBoxClick(int list);
  void ListBoxDblClick(int list);

  ListBox& List(int list) { return listBoxes_.at(static_cast<std::size_t>(list - 1)); }
  const ListBox& List(int list) const { return listBoxes_.at(static_cast<std::size_t>(list - 1)); }
  bool TabVisible(int tab) const { return tabVisible_.at(static_cast<std::size_t>(tab - 1)); }
  // The mark of line `item` (0-based) of tab `tab` (1..4); 0 outside the tab.
  std::int32_t LineMark(int tab, int item) const;

  // One mark per line of each tab, however long the prescription.
  std::array<std::vector<std::int32_t>, kTabCount> FLineMarks;
  // Rows stored for lines marked 2 or 3 (all tabs, in marking order): element 0
  // the drug name, elements 1-10 indicated and 11-13 contraindicated disease
  // codes as decimal texts.
  std::vector<std::array<std::string, 14>> FMarkedDrugs;
  // The row found for the line being marked, in the same layout.
  std::array<std::string, 14> FLookupRow;
  // Per line of each tab: the FMarkedDrugs entry its mark stored, -1 for none.
  std::array<std::vector<std::int32_t>, kTabCount> FLineRows;

 private:
  Form1Model* owner_ = nullptr;
  std::array<ListBox, kTabCount> listBoxes_{};
  std::array<bool, kTabCount> tabVisible_{true, false, false, false};
  std::int32_t lastStoredRow_ = -1;  // set by MarkDrugLine
};

}  // namespace quillet
