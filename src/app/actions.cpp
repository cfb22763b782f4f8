/*
 * Keeps the window's actions in one constant table that ties each button to its keys, handler,
 * texts and menu, and answers lookups by key, button number, handler or menu with a walk through
 * its rows. The table is checked while compiling, so a lookup that stops at the first match has
 * found the only one. Results point into the table, which lasts as long as the program, and nobody
 * has to free them. The text functions build menu and tooltip wording from the same rows, so a
 * changed key shows up there too.
 */
#include "app/actions.hpp"

#include <stdexcept>

namespace quillet {
namespace {

using F = Form1Model;
using K = ActionKey;
using M = ActionMenu;
// A key with this place is found only when the caller of ActionOfKey passes the same place, as for
// Enter in the row of Button4.
constexpr KeyPlace kInChartBox = KeyPlace::ChartSearchBox;

// clang-format off
constexpr WindowAction kActions[] = {
    {"Button1", {K{'r', "r"}}, &F::ImportClaimFolder, "レセフォルダ指定（ｒ）",
     "フォルダからレセファイルと処方ファイルを作業フォルダへ取り込む", M::FileImport},
    {"Button2", {K{'z', "z"}, K{' ', "スペース"}}, &F::ShowPreviousReceipt, "前に(ｚ)", "前のレセプト", M::View},
    {"Button3", {K{'x', "x"}, K{'\x01', "Ctrl+A"}}, &F::ShowNextReceipt, "次に(ｘ)", "次のレセプト", M::View},
    {"Button4", {K{'\r', "Enter", kInChartBox}}, &F::ShowReceiptOfChart, "ｶﾙﾃ番号",
     "表示レセ指定のカルテ番号のレセプトを表示", M::View},
    {"Button5", {K{'f', "f"}}, &F::OpenClaimFileInEditor, "エディタ起動（f）",
     "レセファイルをこのレセプトの行でエディタに開く", M::FileEditor},
    {"Button6", {K{'a', "a"}}, &F::OpenTreatmentMonthFile, "当月ファイル（a）", "診療月の患者ファイルをエディタで開く", M::FileEditor},
    {"Button7", {K{'c', "c"}, K{'\x08', "Backspace"}}, &F::JumpDetailTopOrBottom, "上下(c)",
     "明細の先頭と末尾を行き来する", M::View, ActionFollow::LastLine},
    {"Button8", {K{'1', "1"}}, &F::OpenSocialInsuranceFile, "社保", "社保のレセファイル jcsvs.uke を開く", M::FileClaims},
    {"Button9", {K{'2', "2"}}, &F::OpenNationalInsuranceFile, "国保", "国保のレセファイル jcsvk.uke を開く", M::FileClaims},
    {"Button10", {K{'3', "3"}}, &F::OpenLateElderlyFile, "後期", "後期のレセファイル jcsvkou.uke を開く", M::FileClaims},
    {"Button11", {K{'4', "4"}}, &F::OpenNationalLateElderlyFile, "国後", "国後のレセファイル jcsvkk.uke を開く", M::FileClaims},
    {"Button12", {K{'s', "s"}}, &F::OpenLastMonthFile, "先月(s)", "先月の患者ファイルをエディタで開く", M::FileEditor},
    {"Button13", {K{'d', "d"}}, &F::OpenMonthBeforeLastFile, "先々(d)", "先々月の患者ファイルをエディタで開く", M::FileEditor},
    {"Button14", {K{'v', "v"}}, &F::ToggleDayView, "日付(v)", "明細を日付ごとの表示に切り替える（もう一度で戻る）", M::View},
    {"Button15", {K{'g', "g"}}, &F::ComputeGenericRatio, "後発品比率", "レセファイル全体の後発品比率を計算", M::Check},
    {"Button16", {K{'k', "k"}}, &F::ComputeCutOffValue, "カットオフ値", "レセファイル全体のカットオフ値を計算", M::Check},
    {"Button17", {K{'b', "b"}}, &F::CheckPrescriptions, "処方箋確認(b)", "この患者の処方を開き、薬剤を病名と照合する", M::Check, ActionFollow::Prescriptions},
    {"Button18", {K{'p', "p"}}, &F::OpenProblemList, "問題一覧(p)", "レセファイル全体の問題をレセプトごとに一覧する", M::Check, ActionFollow::ProblemList},
};
// clang-format on

constexpr std::size_t KeyCount(const WindowAction& action) {
  // Keys has a fixed number of places, and the first one whose Char is 0 ends the used ones.
  std::size_t n = 0;
  while (n < action.Keys.size() && action.Keys[n].Char != 0) ++n;
  return n;
}

// The N of "ButtonN"; 0 for a name of another form.
constexpr int NumberOfName(std::string_view name) {
  // "Button12" gives 1, then 1 * 10 + 2 = 12. A leading zero is refused, so that each number has
  // one spelling and two different names cannot share a number.
  constexpr std::string_view prefix = "Button";
  if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size() || name[prefix.size()] == '0') return 0;
  int n = 0;
  for (char c : name.substr(prefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A key bound twice, a button or a handler twice, or a button the driver could
// not name, would make the dispatch depend on the order of the rows.
constexpr bool RowsAreDistinct() {
  for (std::size_t i = 0; i < std::size(kActions); ++i) {
    const WindowAction& a = kActions[i];
    if (NumberOfName(a.ObjectName) == 0 || a.Handler == nullptr) return false;
    for (std::size_t k = KeyCount(a); k < a.Keys.size(); ++k)
      if (a.Keys[k].Char != 0) return false;  // a key after an unused place would be lost
    // Comparing with the earlier rows only still meets each pair of rows once.
    for (std::size_t j = 0; j < i; ++j) {
      const WindowAction& b = kActions[j];
      // The string_view makes this a comparison of the characters, not of addresses.
      if (std::string_view(a.ObjectName) == b.ObjectName || a.Handler == b.Handler) return false;
      for (std::size_t ka = 0; ka < KeyCount(a); ++ka)
        for (std::size_t kb = 0; kb < KeyCount(b); ++kb)
          if (a.Keys[ka].Char == b.Keys[kb].Char && a.Keys[ka].Place == b.Keys[kb].Place) return false;
    }
    // The loop above compares different rows, so a key repeated within one row needs its own
    // check.
    for (std::size_t ka = 0; ka < KeyCount(a); ++ka)
      for (std::size_t kb = 0; kb < ka; ++kb)
        if (a.Keys[ka].Char == a.Keys[kb].Char && a.Keys[ka].Place == a.Keys[kb].Place) return false;
  }
  return true;
}
static_assert(RowsAreDistinct(), "every button, handler and key belongs to one action");

}  // namespace

std::span<const WindowAction> WindowActions() { return kActions; }

// The span points into `action` itself, so it must not outlive the action it was taken from.
std::span<const ActionKey> KeysOf(const WindowAction& action) { return {action.Keys.data(), KeyCount(action)}; }

// Both character and place must match exactly: 'r' finds Button1, while 'R' finds nothing.
const WindowAction* ActionOfKey(char key, KeyPlace place) {
  // 0 marks an unused place in the table and so can never stand for a key.
  if (key == 0) return nullptr;
  for (const WindowAction& action : kActions)
    for (const ActionKey& k : KeysOf(action))
      if (k.Char == key && k.Place == place) return &action;
  return nullptr;
}

// Null for a number no row has; that includes 0, since the compile-time check refuses rows whose
// name yields 0.
const WindowAction* ActionOfButton(int number) {
  for (const WindowAction& action : kActions)
    if (NumberOfName(action.ObjectName) == number) return &action;
  return nullptr;
}

const WindowAction& ActionOf(void (Form1Model::*handler)()) {
  for (const WindowAction& action : kActions)
    if (action.Handler == handler) return action;
  // The function returns a reference and has no null to give back, so a handler without a row is
  // reported by an exception.
  throw std::out_of_range("no window action has this handler");
}

int ButtonNumber(const WindowAction& action) { return NumberOfName(action.ObjectName); }

// The actions come in the order of the table's rows, so moving a row also moves its entry here. A
// menu without actions gives an empty list.
std::vector<const WindowAction*> ActionsOfMenu(ActionMenu menu) {
  std::vector<const WindowAction*> found;
  for (const WindowAction& action : kActions)
    if (action.Menu == menu) found.push_back(&action);
  return found;
}

// The row of Button3 gives "x, Ctrl+A"; an action without keys gives an empty text.
std::string MenuKeyText(const WindowAction& action) {
  std::string text;
  for (const ActionKey& key : KeysOf(action)) text += (text.empty() ? "" : ", ") + TooltipKeyName(key);
  return text;
}

// A key bound to the chart search box is named together with the box's caption, because its name
// alone would suggest that it works elsewhere too.
std::string TooltipKeyName(const ActionKey& key) {
  if (key.Place == KeyPlace::ChartSearchBox) return std::string(kChartSearchBoxCaption) + "で " + key.Name;
  return key.Name;
}

std::string ActionTooltip(const WindowAction& action) {
  std::string tip = std::string(action.Does) + "　キー: ";
  const std::span<const ActionKey> keys = KeysOf(action);
  // Without this the tip would end in a bare key label when an action has no key.
  if (keys.empty()) return tip + "なし";
  for (std::size_t i = 0; i < keys.size(); ++i) tip += (i ? "、" : "") + TooltipKeyName(keys[i]);
  return tip;
}

}  // namespace quillet
