// The day view and the two analyses through the driver: the actions that start
// them and what the JSON shows afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"
#include "text/cp932.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class AnalysesCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clinic_.Settings()
        .Drugs("後発錠,x10,610000001,16,1\r\n"
               "先発錠,x10,620000002,16,2\r\n"
               "普通錠,x10,620000000,16,0\r\n")
        .Diseases("腰痛症                           7243003\r\n")
        .Comments("%comments\r\n")
        .DrugDiseases("")
        // Receipt 1: a generic drug given on days 1 and 2 (count 2, adds up) and a
        // brand drug of count 3 given on day 5 only (does not add up).
        .Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
               "IY,21,1,610000001,1,10,2,,,,,,,1,1,\r\n"
               "IY,21,1,620000002,2,10,3,,,,,,,,,,,1,\r\n"
               "RE,2,1112,202610,鈴木　花子,2,19600101,70,,,,,,1002,\r\n"
               "IY,21,1,620000000,1,10,4,\r\n"
               "IY,21,1,699999999,1,10,1,\r\n");
  }
  json Run(const std::vector<std::string>& actions) {
    std::vector<std::string> args{"--json"};
    for (const auto& a : actions) args.insert(args.end(), {"--do", a});
    args.push_back("work/jcsvs.uke");
    auto r = quillet::test::RunCli(clinic_.Folder(), args);
    EXPECT_EQ(r.Status, 0);
    return r.State;
  }

  quillet::test::ClinicFixture clinic_;
};

TEST_F(AnalysesCliTest, DayViewShowsInTheJson) {
  for (const char* action : {"key:v", "click:Button14"}) {
    SCOPED_TRACE(action);
    const json s = Run({action});
    const json& g = s["grids"]["StringGrid1"];
    EXPECT_EQ(s["state"]["FDayViewShown"], true);
    EXPECT_EQ(g["cells"][0][0], "診療/薬剤/器材/コメント");
    EXPECT_EQ(g["cells"][0][1], "数");
    EXPECT_EQ(g["cells"][0][32], "31");
    EXPECT_EQ(g["widths"][0], 100);
    EXPECT_EQ(g["widths"][32], 20);
    EXPECT_EQ(g["cells"][1][0], "後発錠");
    EXPECT_EQ(g["cells"][1][1], "2");
    EXPECT_EQ(g["cells"][1][2], "1");
    EXPECT_EQ(g["cells"][1][3], "1");
    EXPECT_EQ(g["cells"][2][6], "1");
    EXPECT_EQ(g["marks"][1], 0);
    EXPECT_EQ(g["marks"][2], 1);
    EXPECT_EQ(s["messages"], json::array());
  }
  const json back = Run({"key:v", "click:Button14"});
  EXPECT_EQ(back["state"]["FDayViewShown"], false);
  EXPECT_EQ(back["grids"]["StringGrid1"]["cells"][0][0], "ﾚｺ");
  EXPECT_EQ(back["grids"]["StringGrid1"]["widths"][3], 280);
}

TEST_F(AnalysesCliTest, BothAnalysesFillTheirBoxesAndListUncodedDrugs) {
  const json s = Run({"click:Button15", "click:Button16"});
  EXPECT_EQ(s["edits"]["Edit20"], "後発2有後先発6率25%");
  EXPECT_EQ(s["edits"]["Edit22"], "薬剤総数4");
  EXPECT_EQ(s["edits"]["Edit23"], "後発+有後先発8全薬13率61%");
  EXPECT_EQ(s["messages"], json::array());
  EXPECT_EQ(s["state"]["FCurrentReceipt"], 0);
  const std::string list = quillet::test::ReadBytes(clinic_ / "no_code.txt");
  const std::string line = quillet::ToSjis("IY:699999999 1002 鈴木　花子\r\n");
  EXPECT_EQ(list, line + line);
}

}  // namespace
