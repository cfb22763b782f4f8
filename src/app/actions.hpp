#pragma once
// The main window's actions, one row each: the button, its keys, the model's
// handler, the button's caption and tooltip, and what the window does after
// it. The model's key and button dispatch, the Qt window's buttons and
// tooltips, and the tests of both and of the guide's key table all read this
// table: a new key or button is one row of it (actions.cpp).
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/form1.hpp"

namespace quillet {

// Where a key acts.
enum class KeyPlace {
  Window,          // in the window, the chart-number box aside: FormKeyPress receives it
  ChartSearchBox,  // in the chart-number box (box::ChartSearch), which types every other key
};

struct ActionKey {
  // The character the model's key handler receives (TForm1::KeyChar): ASCII
  // as typed, ' ' Space, '\x01' Ctrl+A, '\x08' Backspace, '\r' Enter; 0 for
  // an unused place in WindowAction::Keys.
  char Char = 0;
  const char* Name = "";  // as the tooltip and the guide name it (UTF-8): "x", "スペース", "Ctrl+A"
  KeyPlace Place = KeyPlace::Window;
};

// What the window does after an action, beyond showing the model.
enum class ActionFollow {
  Nothing,
  Prescriptions,  // the prescription window comes forward; for the same receipt it is not loaded again
  ProblemList,    // the problem list comes forward
  LastLine,       // the detail grid's last filled line comes in sight
};

// Where the window's menu bar carries an action: a menu and a group of it,
// groups parted by a line.
enum class ActionMenu {
  FileClaims,  // ファイル: the month's four claim files
  FileImport,  // ファイル: the folder import
  FileEditor,  // ファイル: the files the editor opens
  View,        // 表示: moving between receipts and within one
  Check,       // 点検: the analyses and checks of the file
};

struct WindowAction {
  // The button's Qt object name, also the driver's "click:ButtonN".
  const char* ObjectName = "";
  std::array<ActionKey, 2> Keys{};
  void (Form1Model::*Handler)() = nullptr;
  const char* Caption = "";  // the button's text (UTF-8)
  const char* Does = "";     // its tooltip before the keys (UTF-8)
  ActionMenu Menu = ActionMenu::View;
  ActionFollow Follow = ActionFollow::Nothing;
};

// The caption of the chart-number box, as the window labels it and as the
// tooltip and the guide name a key acting there (UTF-8).
inline constexpr const char* kChartSearchBoxCaption = "表示レセ指定";

// Every action of the main window, by button number.
std::span<const WindowAction> WindowActions();

// The keys of `action`, without the unused places.
std::span<const ActionKey> KeysOf(const WindowAction& action);

// The action of a key pressed at `place`, or nullptr.
const WindowAction* ActionOfKey(char key, KeyPlace place = KeyPlace::Window);

// The action of button `number` (the N of its object name "ButtonN"), or nullptr.
const WindowAction* ActionOfButton(int number);

// The action whose handler is `handler`; std::out_of_range for a handler no
// action has.
const WindowAction& ActionOf(void (Form1Model::*handler)());

// The N of the action's object name "ButtonN".
int ButtonNumber(const WindowAction& action);

// The actions the menu bar carries in `menu`, in the table's order.
std::vector<const WindowAction*> ActionsOfMenu(ActionMenu menu);

// An action's keys as a menu item writes them beside its text (UTF-8):
// "z, スペース"; empty for none.
std::string MenuKeyText(const WindowAction& action);

// A key's name as the tooltip writes it: "x", "表示レセ指定で Enter" (UTF-8).
std::string TooltipKeyName(const ActionKey& key);

// The button's tooltip (UTF-8): what it does and its keys, "前のレセプト　キー: z、スペース".
std::string ActionTooltip(const WindowAction& action);

}  // namespace quillet
