// The table of the main window's actions against the clerk's guide: the
// guide's key table lists every key of every action beside the button's
// caption, and names no key of a button that the table does not bind to it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/actions.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + separator.size();
  }
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

using KeyAndButton = std::pair<std::string, std::string>;

// The keys and buttons of the guide's key table ("キー | ボタン | すること"). A
// row names its keys separated by "、" and its buttons by "・": as many keys as
// buttons pair in order, else every key is the row's one button. "—" is no button.
std::set<KeyAndButton> GuideKeyTable(std::istream& guide) {
  std::set<KeyAndButton> pairs;
  std::string line;
  bool inSection = false;
  int row = 0;
  while (std::getline(guide, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## キー操作の一覧";
    if (!inSection || line.rfind('|', 0) != 0 || ++row <= 2) continue;  // the header and its rule
    const std::vector<std::string> cells = Split(std::string_view(line).substr(1), "|");
    if (cells.size() < 2) continue;
    const std::string button = Trim(cells[1]);
    if (button == "—") continue;
    const std::vector<std::string> keys = Split(cells[0], "、");
    const std::vector<std::string> buttons = Split(button, "・");
    for (std::size_t i = 0; i < keys.size(); ++i)
      pairs.emplace(Trim(keys[i]), keys.size() == buttons.size() ? Trim(buttons[i]) : button);
  }
  return pairs;
}

// A key as the guide names it; a key of the chart-number box with the box: "Enter（表示レセ指定の欄）".
std::string GuideKeyName(const ActionKey& key) {
  if (key.Place == KeyPlace::ChartSearchBox) return std::string(key.Name) + "（" + kChartSearchBoxCaption + "の欄）";
  return key.Name;
}

class GuideKeyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(GuideDir() / "README.md");
    ASSERT_TRUE(file) << Utf8Path(GuideDir() / "README.md");
    guide_ = GuideKeyTable(file);
    ASSERT_FALSE(guide_.empty()) << "no key table under 「## キー操作の一覧」";
  }
  std::set<KeyAndButton> guide_;
};

TEST_F(GuideKeyTableTest, ListsEveryKeyOfEveryActionBesideItsCaption) {
  for (const WindowAction& action : WindowActions()) {
    for (const ActionKey& key : KeysOf(action))
      EXPECT_TRUE(guide_.count({GuideKeyName(key), action.Caption}))
          << action.ObjectName << ": the guide lacks 「" << GuideKeyName(key) << " | " << action.Caption << "」";
  }
}

TEST_F(GuideKeyTableTest, NamesNoKeyThatIsNotItsButtons) {
  std::set<KeyAndButton> bound;
  for (const WindowAction& action : WindowActions())
    for (const ActionKey& key : KeysOf(action)) bound.emplace(GuideKeyName(key), action.Caption);
  for (const auto& [key, button] : guide_)
    EXPECT_TRUE(bound.count({key, button})) << "the guide says 「" << key << "」 is 「" << button << "」";
}

}  // namespace
}  // namespace quillet::test
