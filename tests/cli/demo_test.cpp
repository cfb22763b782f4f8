// The bundled demo clinic walked through the driver: every receipt of the four
// claim files shows without an error, and the colours the README promises are there.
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

}  // namespace
