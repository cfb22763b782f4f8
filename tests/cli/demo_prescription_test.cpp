// The prescription check on the demo clinic through the driver: which tabs open,
// how every line is marked, the messages, clicks and the double click.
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

class DemoPrescriptions : public ::testing::Test {
 protected:
  void SetUp() override { clinic_.Copy(fs::path(QUILLET_DEMO_DIR) / "kvz.ini", "kvz.ini"); }

  // Receipt `receipt` of `claim`, then the given actions.
  quillet::test::CliResult Run(const std::string& claim, int receipt, const std::vector<std::string>& actions) {
    std::vector<std::string> args{"--json"};
    for (int i = 0; i < receipt; ++i) args.insert(args.end(), {"--do", "key:x"});
    for (const auto& a : actions) args.insert(args.end(), {"--do", a});
    args.push_back("C:\\kvz\\work\\" + claim);
    return quillet::test::RunCli(clinic_.Folder(), args, {std::string("QUILLET_DRIVE_C=") + QUILLET_DEMO_DIR + "/c"});
  }

  quillet::test::ClinicFixture clinic_;
};

TEST_F(DemoPrescriptions, KeyBOpensThePrescriptionsOfTheBilledDays) {
  struct Case {
    const char* Claim;
    int Receipt;
    std::vector<std::vector<int>> Marks;  // marks of the visible tabs; none: no window
    std::vector<std::string> Messages;
  };
  const Case cases[] = {
      {"jcsvs.uke", 0, {{0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 0}}, {}},
      {"jcsvs.uke", 1, {}, {"このレセプトには処方箋料がありません（処方の確認なし）"}},
      {"jcsvs.uke", 2, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 1}}, {}},
      {"jcsvs.uke", 6,
       {{0, 0, 3, 0, 0, 0, 1, 0, 2, 0}, {0, 0, 2, 0, 0, 0, 0, 1, 1}},
       {"C:\\kvz\\work\\Syoho1026.txtに野口 香織の処方ありません"}},
      {"jcsvs.uke", 7, {{0, 0, 0, 0, 0, 0, 2, 0}}, {"C:\\kvz\\work\\Syoho1019.txtの処方ファイル不明です"}},
      {"jcsvk.uke", 1, {{0, 0, 2, 0, 0, 0, 0, 0}}, {}},
      {"jcsvkou.uke", 0, {{0, 0, 0, 0, 3, 0, 0, 0, 0, 2, 0}}, {}},
      {"jcsvkk.uke", 1, {{0, 0, 0, 0, 0, 0, 0, 0}}, {}},
  };
  std::set<int> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Claim) + " receipt " + std::to_string(c.Receipt));
    auto r = Run(c.Claim, c.Receipt, {"key:b"});
    ASSERT_EQ(r.Status, 0);
    EXPECT_EQ(r.State["messages"], json(c.Messages));
    const json& f = r.State["form2"];
    if (c.Marks.empty()) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_TRUE(f.is_object());
    EXPECT_EQ(f["visible"], true);
    EXPECT_EQ(f["caption"], "表上ダブルクリックで閉じる");
    ASSERT_EQ(f["tabs"].size(), 4u);
    for (std::size_t t = 0; t < 4; ++t) {
      const json& tab = f["tabs"][t];
      EXPECT_EQ(tab["caption"], "処方" + std::to_string(t + 1));
      EXPECT_EQ(tab["visible"], t == 0 || t < c.Marks.size()) << t;
      const std::vector<int> marks = tab["marks"];
      EXPECT_EQ(marks, t < c.Marks.size() ? c.Marks[t] : std::vector<int>{}) << t;
      EXPECT_EQ(tab["lines"].size(), marks.size());
      seen.insert(marks.begin(), marks.end());
    }
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

// A click on a marked line opens no box (the window's status line says it);
// i on it shows its note in a box: a magenta line names the receipt's own
// disease the drug is contraindicated with, not all of them, an aqua one the
// drug's indicated diseases beside the receipt's; on a yellow one (line 6: a
// drug the name table lacks) it says why the line is yellow. A double click closes.
TEST_F(DemoPrescriptions, ClicksNameTheDiseasesAndADoubleClickCloses) {
  const char* const missing = "C:\\kvz\\work\\Syoho1026.txtに野口 香織の処方ありません";
  auto clicked = Run("jcsvs.uke", 6, {"key:b", "click:ListBox1:2", "click:ListBox1:6", "click:ListBox2:2"});
  ASSERT_EQ(clicked.Status, 0);
  EXPECT_EQ(clicked.State["messages"], json({missing}));
  const std::string own = "　レセプトの病名: 気管支喘息、アスピリン喘息、アレルギー性鼻炎、片頭痛、インフルエンザ";
  auto r = Run("jcsvs.uke", 6,
               {"key:b", "explain:ListBox1:2", "explain:ListBox1:0", "explain:ListBox1:6", "explain:ListBox1:8",
                "explain:ListBox2:2", "dblclick:ListBox2:0"});
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.State["form2"]["tabs"][0]["lines"][2], "１）【般】ロキソプロフェンＮａ錠６０ｍｇ　１錠");
  EXPECT_EQ(r.State["messages"],
            json({missing, "桃色の行: 薬剤 ロキソプロフェンＮａ錠６０ｍｇ はレセプトの病名と禁忌です　禁忌の病名: アスピリン喘息",
                  "黄の行: 薬効・病名表(drdisy.csv)に名前の見つからない薬剤です。適応病名を調べられません",
                  "水色の行: 薬剤 レバミピド錠１００ｍｇ の適応病名がレセプトの病名にありません　適応病名: 胃潰瘍、急性胃炎、慢性胃炎、胃炎" + own,
                  "水色の行: 薬剤 カロナール の適応病名がレセプトの病名にありません　適応病名: 急性上気道炎、頭痛、腰痛症、変形性膝関節症" + own}));
  EXPECT_EQ(r.State["form2"]["visible"], false);
  // The window goes along to the next receipt: its title names it, and it
  // says that the receipt bills no prescription fee.
  auto next = Run("jcsvs.uke", 6, {"key:b", "key:x"});
  EXPECT_EQ(next.State["form2"]["visible"], true);
  EXPECT_EQ(next.State["form2"]["title"], next.State["edits"]["Edit5"].get<std::string>().substr(1) + "　" +
                                              next.State["edits"]["Edit17"].get<std::string>() + "の処方　jcsvs.uke");
}

TEST_F(DemoPrescriptions, ListClicksTheUserCouldNotMakeAreRefused) {
  for (const std::vector<std::string>& actions :
       {std::vector<std::string>{"click:ListBox1:0"},                // no window yet
        std::vector<std::string>{"key:b", "click:ListBox3:0"},       // hidden tab
        std::vector<std::string>{"key:b", "click:ListBox1:10"},      // past the last line
        std::vector<std::string>{"key:b", "explain:ListBox1:10"},
        std::vector<std::string>{"key:b", "dblclick:ListBox1:0", "dblclick:ListBox1:0"}}) {  // window closed
    EXPECT_EQ(Run("jcsvs.uke", 6, actions).Status, 2) << actions.back();
  }
}

}  // namespace
