// The driver on the demo clinic: the editor launches it records for the keys
// "f", "a", "s" and "d", and the folder import with the folder answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"
#include "text/cp932.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class OutsideProgramsCli : public ::testing::Test {
 protected:
  void WriteIni(const std::string& editor) { clinic_.Settings("C:\\kvz\\work\\", editor); }
  // An executable file standing for the editor on drive E.
  void InstallEditor(const std::string& name) {
    clinic_.File("tools/" + name, "#!/bin/sh\n");
    fs::permissions(clinic_ / "tools" / name, fs::perms::owner_all);
  }
  json Run(const std::vector<std::string>& actions, const std::string& claim) {
    std::vector<std::string> args{"--json"};
    for (const auto& a : actions) args.insert(args.end(), {"--do", a});
    args.push_back("C:\\kvz\\work\\" + claim);
    auto result = quillet::test::RunCli(
        clinic_.Folder(), args,
        {std::string("QUILLET_DRIVE_C=") + QUILLET_DEMO_DIR + "/c", "QUILLET_DRIVE_E=" + (clinic_ / "tools").string()});
    EXPECT_EQ(result.Status, 0);
    return result.State;
  }
  static json Launch(const std::string& program, const std::vector<std::string>& arguments, bool wait) {
    return {{"program", program}, {"arguments", arguments}, {"wait", wait}};
  }
  // The 1-based line of the n-th RE line (n from 1) of a demo claim file.
  static int ReLine(const std::string& claim, int n) {
    std::ifstream in(fs::path(QUILLET_DEMO_DIR) / "c/kvz/work" / claim, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      if (line.rfind("RE,", 0) == 0 && --n == 0) return number;
    return -1;
  }

  quillet::test::ClinicFixture clinic_;
};

TEST_F(OutsideProgramsCli, KeysOpenTheEditorAcrossTheTurnOfTheYear) {
  const std::string editor = "E:\\Hidemaru.exe";
  WriteIni(editor);
  InstallEditor("Hidemaru.exe");
  // jcsvk.uke receipt 4: chart 2004, treatment month January 2026, old chart 9004.
  json s = Run({"key:x", "key:x", "key:x", "key:s", "key:d", "key:a", "key:f"}, "jcsvk.uke");
  ASSERT_EQ(s["state"]["FChartNumber"], "2004");
  EXPECT_EQ(s["messages"], json::array());
  const std::string options = "/(400,10,500,800)";
  EXPECT_EQ(s["launches"],
            json::array({Launch(editor, {"/sw,*", options, "c:\\2512\\\\9\\9004"}, false),
                         Launch(editor, {"/sw,*", options, "c:\\2511\\\\9\\9004"}, false),
                         Launch(editor, {"/sw,*", "/(200,10,800,800)", "c:\\2601\\2\\2004"}, false),
                         Launch(editor, {"/j" + std::to_string(ReLine("jcsvk.uke", 4)), "C:\\kvz\\work\\jcsvk.uke"},
                                true)}));
}

// Both late claims: keys a, s and d open this, last and the month before last's
// patient file, found through the chart number or the reference on the first line
// of the treatment month's file, and every one of them is a file of the demo clinic.
TEST_F(OutsideProgramsCli, LateClaimsOpenPatientFilesTheDemoHolds) {
  WriteIni("E:\\Hidemaru.exe");
  InstallEditor("Hidemaru.exe");
  struct Case {
    int Receipt;  // 0-based, in jcsvk.uke
    const char* Chart;
    std::vector<std::string> Files;  // keys a, s, d
  };
  const Case cases[] = {
      {2, "2003", {"c:\\2602\\2\\2003", "c:\\2601\\2\\2003", "c:\\2512\\\\9\\9003"}},
      {3, "2004", {"c:\\2601\\2\\2004", "c:\\2512\\\\9\\9004", "c:\\2511\\\\9\\9004"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chart);
    std::vector<std::string> actions(c.Receipt, "key:x");
    actions.insert(actions.end(), {"key:a", "key:s", "key:d"});
    json s = Run(actions, "jcsvk.uke");
    ASSERT_EQ(s["state"]["FChartNumber"], c.Chart);
    EXPECT_EQ(s["messages"], json::array());
    ASSERT_EQ(s["launches"].size(), c.Files.size());
    for (std::size_t i = 0; i < c.Files.size(); ++i) {
      const std::string file = s["launches"][i]["arguments"].back();
      EXPECT_EQ(file, c.Files[i]);
      // c:\ is the demo's c/ folder; a doubled backslash is one separator.
      fs::path onDisk = fs::path(QUILLET_DEMO_DIR) / "c";
      std::size_t start = 3;
      while (start < file.size()) {
        const std::size_t stop = std::min(file.find('\\', start), file.size());
        if (stop > start) onDisk /= file.substr(start, stop - start);
        start = stop + 1;
      }
      EXPECT_TRUE(fs::is_regular_file(onDisk)) << onDisk;
    }
  }
}

#ifndef _WIN32
TEST_F(OutsideProgramsCli, LinuxEditorGetsTheLineOptionAndTheFilesAlone) {
  const std::string editor = "E:\\mousepad";
  WriteIni(editor);
  InstallEditor("mousepad");
  // jcsvs.uke receipt 2: chart 1002, October 2026.
  json s = Run({"key:x", "key:f", "key:s", "key:d"}, "jcsvs.uke");
  EXPECT_EQ(s["messages"], json::array());
  EXPECT_EQ(s["launches"],
            json::array({Launch(editor,
                                {"--encoding=SHIFT_JIS", "--line=" + std::to_string(ReLine("jcsvs.uke", 2)),
                                 "C:\\kvz\\work\\jcsvs.uke"},
                                true),
                         Launch(editor, {"--encoding=SHIFT_JIS", "c:\\2609\\1\\1002"}, false),
                         Launch(editor, {"--encoding=SHIFT_JIS", "c:\\2608\\1\\1002"}, false)}));
}
#else
TEST_F(OutsideProgramsCli, WindowsStartsOnlyTheEditorsItKnowsAndNoBatchFile) {
  for (const char* name : {"mousepad", "Hidemaru.bat"}) {
    const std::string editor = std::string("E:\\") + name;
    WriteIni(editor);
    InstallEditor(name);
    json s = Run({"key:f", "key:a"}, "jcsvs.uke");
    EXPECT_EQ(s["launches"], json::array()) << name;
    EXPECT_EQ(s["messages"], json::array({"プログラムは実行できません", "プログラムは実行できません"})) << name;
  }
}
#endif

TEST_F(OutsideProgramsCli, AnEditorMissingOnThisSystemIsTold) {
  WriteIni("C:\\Program Files\\Hidemaru\\Hidemaru.exe");
  json s = Run({"key:f", "key:a", "click:Button5"}, "jcsvs.uke");
  // Recorded as asked for, each refused.
  EXPECT_EQ(s["launches"].size(), 3u);
  EXPECT_EQ(s["messages"], json::array({"プログラムは実行できません", "プログラムは実行できません",
                                        "プログラムは実行できません"}));
  // Notepad is handed the file alone (it cannot be told a line). Every
  // Windows has it along PATH; elsewhere it is missing, and told.
  WriteIni("notepad.exe");
  s = Run({"key:f"}, "jcsvs.uke");
  EXPECT_EQ(s["launches"], json::array({Launch("notepad.exe", {"C:\\kvz\\work\\jcsvs.uke"}, true)}));
#ifdef _WIN32
  EXPECT_EQ(s["messages"], json::array());
#else
  EXPECT_EQ(s["messages"], json::array({"プログラムは実行できません"}));
#endif
}

TEST_F(OutsideProgramsCli, FolderImportCopiesIntoTheWorkingFolder) {
  fs::create_directories(clinic_ / "from" / "Syoho0420.txt");
  clinic_.File("from/jcsvs.uke", "IR\r\n").File("from/syoho0417.TXT", "p\r\n");
  for (const char* master : {"yak.csv", "drdi.csv", "diag.ref", "comment.yak"})
    clinic_.Copy(fs::path(QUILLET_DEMO_DIR) / "c/kvz/work" / master, std::string("work/") + master);
  clinic_.File("kvz.ini", "wpath=work/\r\n");
  auto run = [&](const std::vector<std::string>& actions) {
    std::vector<std::string> args{"--json"};
    for (const auto& a : actions) args.insert(args.end(), {"--do", a});
    return quillet::test::RunCli(clinic_.Folder(), args).State;
  };
  // A cancel: nothing copied, nothing said.
  json s = run({"folder:", "key:r"});
  EXPECT_EQ(s["messages"], json::array());
  EXPECT_FALSE(fs::exists(clinic_ / "work" / "jcsvs.uke"));
  s = run({"folder:" + (clinic_ / "from").string(), "key:r"});
  ASSERT_EQ(s["messages"].size(), 1u);
  const std::string said = s["messages"][0];
  EXPECT_EQ(said.rfind("2件コピーしました\n  jcsvs.uke\n  Syoho0417.txt\nコピーできません\n  ", 0), 0u) << said;
  EXPECT_NE(said.find("jcsvkk.uke: ファイルがありません"), std::string::npos) << said;
  EXPECT_TRUE(fs::exists(clinic_ / "work" / "jcsvs.uke"));
  EXPECT_TRUE(fs::exists(clinic_ / "work" / "Syoho0417.txt"));
  EXPECT_FALSE(fs::exists(clinic_ / "work" / "Syoho0420.txt"));
}

}  // namespace
