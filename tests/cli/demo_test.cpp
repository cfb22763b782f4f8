// The bundled demo clinic walked through the driver: every receipt of the four
// claim files shows without an error, and the colours demo/README.md promises are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json RunDemo(const fs::path& folder, const std::string& claim, int nextPresses) {
  std::vector<std::string> args{"--json"};
  for (int i = 0; i < nextPresses; ++i) args.insert(args.end(), {"--do", "key:x"});
  args.push_back("C:\\kvz\\work\\" + claim);
  auto result = quillet::test::RunCli(folder, args, {std::string("QUILLET_DRIVE_C=") + QUILLET_DEMO_DIR + "/c"});
  EXPECT_EQ(result.Status, 0);
  return result.State;
}

TEST(DemoClinic, EveryReceiptShowsWithoutAnError) {
  // no_code.txt goes to the current folder: a scratch folder with the demo's settings, not the repository.
  quillet::test::ClinicFixture clinic;
  clinic.Copy(fs::path(QUILLET_DEMO_DIR) / "kvz.ini", "kvz.ini");
  const fs::path folder = clinic.Folder();
  std::set<int> marksSeen;
  for (const char* claim : {"jcsvs.uke", "jcsvk.uke", "jcsvkou.uke", "jcsvkk.uke"}) {
    json first = RunDemo(folder, claim, 0);
    int count = first["state"]["FReceiptCount"];
    ASSERT_GT(count, 0) << claim;
    for (int i = 0; i < count; ++i) {
      json s = RunDemo(folder, claim, i);
      EXPECT_EQ(s["messages"], json::array()) << claim << " receipt " << i;
      EXPECT_EQ(s["state"]["FCurrentReceipt"], i);
      EXPECT_NE(s["edits"]["Edit5"], "") << claim << " receipt " << i;
      for (int m : s["grids"]["StringGrid1"]["marks"]) marksSeen.insert(m);
    }
  }
  EXPECT_EQ(marksSeen, (std::set<int>{0, 1, 2, 3}));
}

// The drug rows demo/README.md names, each with its colour: 3 magenta (a disease of
// the receipt is in the drug's contraindication slots before any indication), 2
// aqua (no disease of the receipt indicates it), 1 yellow (a code yak.csv lacks),
// 0 none (indicated, or no row in drdi.csv).
TEST(DemoClinic, DrugRowsCarryTheColoursTheDemoIsMadeFor) {
  quillet::test::ClinicFixture clinic;
  clinic.Copy(fs::path(QUILLET_DEMO_DIR) / "kvz.ini", "kvz.ini");
  struct Case {
    const char* Claim;
    int Receipt;  // 0-based
    const char* Drug;  // column 3 of the IY row
    int Mark;
  };
  const Case cases[] = {
      {"jcsvs.uke", 1, "ロキソニン錠６０ｍｇ", 3},  // 胃潰瘍, the first disease, is a contraindication
      {"jcsvs.uke", 1, "ムコスタ錠１００ｍｇ", 0},
      {"jcsvs.uke", 1, "アレグラ錠６０ｍｇ", 2},
      {"jcsvs.uke", 1, "酸化マグネシウム", 0},  // no drdi.csv row
      {"jcsvs.uke", 1, "622080801", 1},         // not in yak.csv: the code is shown
      {"jcsvs.uke", 1, "ヒルドイドソフト軟膏０．３％", 0},
      {"jcsvs.uke", 1, "ロキソニンテープ５０ｍｇ　７ｃｍ×１０ｃｍ", 0},
      {"jcsvs.uke", 5, "フェキソフェナジン塩酸塩錠６０ｍｇ「ＺＥ」", 2},
      {"jcsvs.uke", 5, "リリカカプセル７５ｍｇ", 0},
      {"jcsvs.uke", 5, "デパス錠０．５ｍｇ", 0},
      {"jcsvk.uke", 0, "エチゾラム錠０．５ｍｇ「ＥＭＥＣ」", 0},  // indicated 不安神経症 before contraindicated 重症筋無力症
      {"jcsvkou.uke", 0, "デパス錠０．５ｍｇ", 3},  // 緑内障 (3rd disease) before indicated 不眠症 (4th)
      {"jcsvkou.uke", 1, "ワーファリン錠１ｍｇ", 0},  // indicated by the 2nd disease
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Claim) + " receipt " + std::to_string(c.Receipt + 1) + " " + c.Drug);
    const json grid = RunDemo(clinic.Folder(), c.Claim, c.Receipt)["grids"]["StringGrid1"];
    std::vector<int> marks;
    for (std::size_t row = 0; row < grid["cells"].size(); ++row)
      if (grid["cells"][row][0] == "IY" && grid["cells"][row][3] == c.Drug) marks.push_back(grid["marks"][row]);
    EXPECT_EQ(marks, std::vector<int>{c.Mark});
  }
}

}  // namespace
