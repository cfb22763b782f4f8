// The table of finding kinds against what is written about it: the README's
// table of kinds and its list of the quillet.ini switches, and what
// quillet.ini does with each kind's switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_settings.hpp"
#include "check/finding.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

std::vector<std::string> ReadmeLines() {
  std::istringstream in(ReadBytes(DemoDir().parent_path() / "README.md"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The cells of a Markdown table row, trimmed.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::size_t from = 1;
  for (std::size_t bar; (bar = row.find('|', from)) != std::string::npos; from = bar + 1) {
    std::string cell = row.substr(from, bar - from);
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    cells.push_back(cell);
  }
  return cells;
}

TEST(FindingKinds, TheReadmeTableListsEveryKindWithItsSeverityInOrder) {
  const std::vector<std::string> lines = ReadmeLines();
  std::vector<std::string> listed, expected;
  bool inTable = false;
  for (const std::string& line : lines) {
    if (line.rfind("| kind | severity |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable || line.rfind("|---", 0) == 0) continue;
    if (line.empty() || line[0] != '|') break;
    const std::vector<std::string> cells = Cells(line);
    ASSERT_GE(cells.size(), 2u) << line;
    listed.push_back(cells[0] + " " + cells[1]);
  }
  for (const FindingKindRow& kind : kFindingKindTable)
    expected.push_back("`" + std::string(kind.Name) + "` " + std::string(SeverityName(kind.Level)));
  EXPECT_EQ(listed, expected);
}

TEST(FindingKinds, TheReadmeNamesTheSwitchesOfTheKindsThatCanBeTurnedOff) {
  std::string keys;
  // The row of the quillet.ini keys that switch a kind.
  for (const std::string& line : ReadmeLines())
    if (line.rfind("| `", 0) == 0 && line.find("the check of that kind") != std::string::npos) keys = Cells(line).at(0);
  std::string expected;
  for (const FindingKindRow& kind : kFindingKindTable)
    if (kind.CanTurnOff) expected += std::string(expected.empty() ? "" : ", ") + "`" + std::string(kind.Name) + "=`";
  EXPECT_EQ(keys, expected);
}

// Each kind's switch in quillet.ini: turns the kind off when the kind can be
// turned off, and is a key the program does not know otherwise.
TEST(FindingKinds, QuilletIniTurnsOffExactlyTheKindsThatCanBeTurnedOff) {
  TempDir dir;
  for (const FindingKindRow& kind : kFindingKindTable) {
    SCOPED_TRACE(std::string(kind.Name));
    WriteSjis(dir / "quillet.ini", std::string(kind.Name) + "=off\r\n");
    const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
    for (const FindingKind other : kFindingKinds)
      EXPECT_EQ(loaded.Settings.On(other), other != kind.Kind || !kind.CanTurnOff) << FindingKindName(other);
    ASSERT_EQ(loaded.Problems.size(), kind.CanTurnOff ? 0u : 1u);
    if (!kind.CanTurnOff) {
      EXPECT_NE(U(loaded.Problems[0].Text).find("知らない設定"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quillet::test
