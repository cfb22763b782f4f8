// quillet-cli run as a process on small fixtures: start-up, actions, JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/actions.hpp"
#include "cli_runner.hpp"
#include "support/clinic.hpp"
#include "text/cp932.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class CliTest : public ::testing::Test {
 protected:
  // A clinic whose masters stand in the working folder "work/".
  void WriteClinic() {
    clinic_.Settings("work/", "myeditor")
        .Drugs("初診料,x288,111000110,0,0\r\n"
               "アムロジピン錠５ｍｇ,x10.1,610463147,16,1\r\n"
               "ロキソプロフェン錠,x10,620098801,16,2\r\n")
        .DrugDiseases("610463147,アムロジピン錠５ｍｇ,8833421\r\n"
                      "620098801,ロキソプロフェン錠,2500013,,,,,,,,,,5319009\r\n")
        .Diseases("本態性高血圧症                   8833421\r\n"
                  "腰痛症                           7243003\r\n"
                  "胃潰瘍                           5319009\r\n"
                  "急性                             2056\r\n")
        .Comments("%comment master\r\n検査実施日　日,850100001\r\n")
        .Claim("IR,1,13,1,1234567,,テスト医院,202611,00,\r\n"
               "RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n"
               "HO,06123456,記号,番号,2,1200,,,,,,300,\r\n"
               "SY,8833421,20240101,1,,,01,\r\n"
               "SY,5319009,20240301,1,2056,,,\r\n"
               "SI,11,1,111000110,,288,1,,,,,,,1,\r\n"
               "IY,21,1,610463147,3,10,1,\r\n"
               "IY,21,1,620098801,2,10,1,\r\n"
               "IY,21,1,999999999,1,10,1,\r\n"
               "CO,21,1,850100001,１５,\r\n"
               "RE,2,1112,202601,鈴木　花子,2,19751231,70,,,,,,1002,\r\n"
               "KO,12345678,1234567,,3,500,100,\r\n"
               "SY,0000999,20260105,2,,風邪,,\r\n"
               "GO,2,1700,99\r\n");
  }

  quillet::test::CliResult Cli(const std::vector<std::string>& args) { return quillet::test::RunCli(clinic_.Folder(), args); }

  quillet::test::ClinicFixture clinic_;
};

TEST_F(CliTest, StartUpShowsFirstReceiptWithNamesMarksAndTotals) {
  WriteClinic();
  quillet::test::CliResult r = Cli({"--json", "work/jcsvs.uke"});
  ASSERT_EQ(r.Status, 0);
  const json& s = r.State;
  EXPECT_EQ(s["messages"], json::array());
  EXPECT_EQ(s["edits"]["Edit1"], "13");
  EXPECT_EQ(s["edits"]["Edit2"], "1234567");
  EXPECT_EQ(s["edits"]["Edit3"], "テスト医院");
  EXPECT_EQ(s["edits"]["Edit15"], "2026年11月");
  EXPECT_EQ(s["edits"]["Edit16"], "1/2");
  EXPECT_EQ(s["edits"]["Edit5"], " 山田　太郎");
  EXPECT_EQ(s["edits"]["Edit6"], " 男");
  EXPECT_EQ(s["edits"]["Edit4"], " 1001");
  EXPECT_EQ(s["state"]["FTreatmentYear"], 26);
  EXPECT_EQ(s["state"]["FTreatmentMonth"], 10);
  EXPECT_EQ(s["state"]["FReceiptCount"], 2);
  EXPECT_EQ(s["state"]["FChartNumber"], "1001");
  EXPECT_EQ(s["state"]["FDiseaseCodes"], json({8833421, 5319009}));
  EXPECT_EQ(s["state"]["FWorkPath"], "work/");
  EXPECT_EQ(s["state"]["FEditorPath"], "myeditor");

  const json& g2 = s["grids"]["StringGrid2"]["cells"];
  EXPECT_EQ(g2[1], json({"保険", "2", "1200", "300"}));

  const json& g3 = s["grids"]["StringGrid3"];
  EXPECT_EQ(g3["cells"][0][1], "病名");
  EXPECT_EQ(g3["cells"][1][1], "本態性高血圧症");
  EXPECT_EQ(g3["cells"][1][3], "繰越");
  EXPECT_EQ(g3["cells"][1][4], "主病");
  EXPECT_EQ(g3["cells"][2][1], "胃潰瘍,急性");
  EXPECT_EQ(g3["marks"][1], 0);

  const json& g1 = s["grids"]["StringGrid1"];
  EXPECT_EQ(g1["cells"][0][3], "診療/薬剤/器材/コメント");
  EXPECT_EQ(g1["widths"][3], 280);
  EXPECT_EQ(g1["cells"][1][3], "初診料");
  EXPECT_EQ(g1["cells"][2][3], "アムロジピン錠５ｍｇ");
  EXPECT_EQ(g1["cells"][2][4], "3錠");
  EXPECT_EQ(g1["cells"][4][3], "999999999");
  EXPECT_EQ(g1["cells"][5][0], "CO");
  EXPECT_EQ(g1["cells"][5][3], "検査実施日　１５日");
  // Indicated drug: no mark; contraindicated: 3; unknown code: 1.
  EXPECT_EQ(g1["marks"][1], 0);
  EXPECT_EQ(g1["marks"][2], 0);
  EXPECT_EQ(g1["marks"][3], 3);
  EXPECT_EQ(g1["marks"][4], 1);
  EXPECT_EQ(s["state"]["FDetailRowCount"], 6);
  EXPECT_EQ(s["form2"], nullptr);

  EXPECT_EQ(quillet::ToUtf8(quillet::test::ReadBytes(clinic_ / "no_code.txt")), "IY:999999999 1001 山田　太郎\r\n");
}

TEST_F(CliTest, ActionsNavigateClickAndReportMessages) {
  WriteClinic();
  quillet::test::CliResult r = Cli({"--json", "--do", "click:StringGrid1:3", "--do", "key:i", "--do", "key:x", "--do", "key:x", "--do", "key:z",
               "--do", "text:Edit21=1002", "--do", "click:Button4", "work/jcsvs.uke"});
  ASSERT_EQ(r.Status, 0);
  const json& s = r.State;
  // The click opens no box; the key i shows the row's note, this receipt's disease only.
  EXPECT_EQ(s["messages"], json({"桃色の行: 薬剤 ロキソプロフェン錠 はレセプトの病名と禁忌です　禁忌の病名: 胃潰瘍", "ファイルの末尾です"}));
  EXPECT_EQ(s["state"]["FCurrentReceipt"], 1);
  EXPECT_EQ(s["edits"]["Edit21"], "1002");
  EXPECT_EQ(s["edits"]["Edit16"], "2/2");
  EXPECT_EQ(s["edits"]["Edit6"], " 女");
  // January: the month before is December of the year before.
  EXPECT_EQ(s["state"]["FTreatmentMonth"], 1);
  EXPECT_EQ(s["state"]["FPreviousYear"], 25);
  EXPECT_EQ(s["state"]["FPreviousMonth"], 12);
  // Public expense only: the insurance boxes and row stay empty.
  EXPECT_EQ(s["edits"]["Edit8"], "");
  EXPECT_EQ(s["edits"]["Edit10"], "12345678");
  EXPECT_EQ(s["grids"]["StringGrid2"]["cells"][1], json({"保険", "", "", ""}));
  EXPECT_EQ(s["grids"]["StringGrid2"]["cells"][2], json({"１", "3", "500", "100"}));
  EXPECT_EQ(s["grids"]["StringGrid3"]["cells"][1][1], "(非コード)風邪");
  EXPECT_EQ(s["grids"]["StringGrid3"]["marks"][1], 1);
  EXPECT_EQ(s["grids"]["StringGrid1"]["cells"][1][0], "");
}

TEST_F(CliTest, JapaneseArgumentsArriveWhole) {
  WriteClinic();
  // ソ and 表 end in the byte 5C, a backslash.
  const fs::path folder = clinic_ / "work" / fs::path(u8"ソ表");
  fs::create_directories(folder);
  fs::copy_file(clinic_ / "work" / "jcsvs.uke", folder / fs::path(u8"請求.uke"));
  quillet::test::CliResult r = Cli({"--json", "--do", "text:Edit21=山田ソ表", "work\\ソ表\\請求.uke"});
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.State["messages"], json::array());
  EXPECT_EQ(r.State["state"]["FReceiptFileName"], "work\\ソ表\\請求.uke");
  EXPECT_EQ(r.State["state"]["FReceiptCount"], 2);
  EXPECT_EQ(r.State["edits"]["Edit5"], " 山田　太郎");
  EXPECT_EQ(r.State["edits"]["Edit21"], "山田ソ表");
}

// The kind of claims of the file opened: null before one is, the kind of a
// refused file too, so that a script can tell why nothing is shown.
TEST_F(CliTest, TheKindOfClaimsIsReported) {
  WriteClinic();
  EXPECT_EQ(Cli({"--json"}).State["claim_kind"], nullptr);
  EXPECT_EQ(Cli({"--json", "work/jcsvs.uke"}).State["claim_kind"], "medical");
  clinic_.Claim("IR,1,13,4,1234567,,薬局,202611,00,\r\nRE,1,4112,202610,山田　太郎,1,19600101,\r\n", "pharmacy.uke");
  const quillet::test::CliResult r = Cli({"--json", "work/pharmacy.uke"});
  EXPECT_EQ(r.State["claim_kind"], "pharmacy");
  EXPECT_EQ(r.State["state"]["FReceiptCount"], 0);
  EXPECT_EQ(r.State["messages"], json({"work/pharmacy.uke: 調剤の請求ファイルです。医科の請求ファイルだけを表示・点検します"}));
  EXPECT_EQ(Cli({"--json", "work/missing.uke"}).State["claim_kind"], nullptr);
}

TEST_F(CliTest, MissingSettingsStopsStartUp) {
  quillet::test::CliResult r = Cli({"--json", "work/jcsvs.uke"});
  ASSERT_EQ(r.Status, 0);
  EXPECT_EQ(r.State["messages"], json({quillet::test::MissingSettingsMessage(clinic_.Folder())}));
  EXPECT_EQ(r.State["state"]["FReceiptCount"], 0);
  EXPECT_EQ(r.State["state"]["FReceiptFileName"], "");
  EXPECT_EQ(r.State["grids"]["StringGrid1"]["cells"][0][0], "ﾚｺ");
}

TEST_F(CliTest, UnknownActionExitsWithStatusTwo) {
  WriteClinic();
  // Every button of the window is the driver's to click (Button18 too: the
  // problem list, which the driver does not show); a number no button has is not.
  int last = 0;
  for (const quillet::WindowAction& action : quillet::WindowActions()) {
    EXPECT_EQ(Cli({"--do", std::string("click:") + action.ObjectName}).Status, 0) << action.ObjectName;
    last = std::max(last, quillet::ButtonNumber(action));
  }
  EXPECT_EQ(Cli({"--do", "click:Button" + std::to_string(last + 1)}).Status, 2);
  EXPECT_EQ(Cli({"--do", "click:Button0"}).Status, 2);
  EXPECT_EQ(Cli({"--do", "press:x"}).Status, 2);
  EXPECT_EQ(Cli({"--do", "wheel:down", "--do", "folder:", "--do", "key:space"}).Status, 0);
}

}  // namespace
