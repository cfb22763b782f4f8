// quillet-cli check on the demo clinic: the three formats say the same
// findings, each names a line of the file that holds what it says, the exit
// status tells findings from none and from a check that could not run, and no
// file is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"
#include "text/cp932.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::vector<std::string> kKinds = {"unknown-code",      "unknown-disease", "not-indicated", "contraindicated",
                                         "day-count",         "points-total",    "payer-number",  "visit-days",
                                         "duplicate-patient", "disease-date",    "suspected-disease", "payer-line"};

// What the clerk should look at rather than what a payer returns.
bool IsWarning(const std::string& kind) { return kind == "not-indicated" || kind == "suspected-disease"; }

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// The demo claim file's lines, in UTF-8, numbered from 1.
std::vector<std::string> DemoClaimLines(const std::string& claim) {
  std::ifstream in(fs::path(QUILLET_DEMO_DIR) / "c" / "kvz" / "work" / claim, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> lines{""};
  for (const std::string& line : Lines(bytes.str(), "\r\n")) lines.push_back(quillet::ToUtf8(line));
  return lines;
}

class CheckCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { clinic_.Copy(fs::path(QUILLET_DEMO_DIR) / "kvz.ini", "kvz.ini"); }

  quillet::test::CliResult Check(std::vector<std::string> args) {
    args.insert(args.begin(), "check");
    return quillet::test::RunCli(clinic_.Folder(), args, {std::string("QUILLET_DRIVE_C=") + QUILLET_DEMO_DIR + "/c"});
  }

  quillet::test::ClinicFixture clinic_;
};

TEST_F(CheckCommandTest, ThreeFormatsSayTheSameFindingsOfTheDemoClinic) {
  std::map<std::string, int> kindsSeen;
  for (const std::string claim : {"jcsvs.uke", "jcsvk.uke", "jcsvkou.uke", "jcsvkk.uke"}) {
    SCOPED_TRACE(claim);
    const std::string file = "C:\\kvz\\work\\" + claim;
    const auto js = Check({"--format", "json", file});
    ASSERT_FALSE(js.State.is_discarded()) << js.Out;
    const json& j = js.State;
    const json& findings = j["findings"];
    EXPECT_EQ(j["file"], file);
    EXPECT_EQ(js.Status, findings.empty() ? 0 : 1);

    // Receipts: one per RE line of the file.
    const std::vector<std::string> lines = DemoClaimLines(claim);
    int reLines = 0;
    for (const std::string& line : lines) reLines += line.starts_with("RE,");
    EXPECT_EQ(j["receipts"], reLines);

    // Counts of every kind, adding up to the findings listed.
    int sum = 0;
    for (const std::string& kind : kKinds) {
      ASSERT_TRUE(j["counts"].contains(kind)) << kind;
      sum += j["counts"][kind].get<int>();
    }
    EXPECT_EQ(sum, static_cast<int>(findings.size()));

    // Each finding names a line of the file that holds its code, in file order,
    // and the receipt whose RE line stands above it.
    long long lastLine = 0;
    for (const json& f : findings) {
      ++kindsSeen[f["kind"]];
      const long long line = f["line"];
      EXPECT_GE(line, lastLine);
      lastLine = line;
      ASSERT_LT(line, static_cast<long long>(lines.size()));
      const std::string& text = lines[static_cast<std::size_t>(line)];
      EXPECT_NE(text.find(f["code"].get<std::string>()), std::string::npos) << text;
      const std::string record = f["record"];
      if (record != "CO") {
        EXPECT_TRUE(text.starts_with(record + ",")) << text;
      }
      int receipt = 0;
      std::string re;
      for (long long n = 1; n <= line; ++n)
        if (lines[static_cast<std::size_t>(n)].starts_with("RE,")) ++receipt, re = lines[static_cast<std::size_t>(n)];
      EXPECT_EQ(f["receipt"], receipt);
      EXPECT_NE(re.find("," + f["chart"].get<std::string>() + ","), std::string::npos) << re;
      EXPECT_NE(re.find("," + f["patient"].get<std::string>() + ","), std::string::npos) << re;
      EXPECT_EQ(f["severity"], IsWarning(f["kind"]) ? "warning" : "error");
      // A total or days that do not add up: the claimed value is the line's own.
      const bool totals = f["kind"] == "points-total", days = f["kind"] == "visit-days";
      EXPECT_EQ(f.contains("claimed"), totals || days);
      if ((totals || days) && (record == "HO" || record == "KO")) {
        std::vector<std::string> fields;
        for (std::size_t at = 0, comma = 0; comma != std::string::npos; at = comma + 1)
          fields.push_back(text.substr(at, (comma = text.find(',', at)) - at));
        ASSERT_GT(fields.size(), 5u);
        EXPECT_EQ(f["claimed"].dump(), fields[totals ? 5 : 4]);
        EXPECT_NE(f["claimed"], f["computed"]);
      }
      // The kinds from payer-number on explain themselves; a duplicate names an earlier receipt.
      const bool explained = std::find(kKinds.begin() + 6, kKinds.end(), f["kind"].get<std::string>()) != kKinds.end();
      EXPECT_EQ(f.contains("note"), explained);
      EXPECT_EQ(f.contains("earlier"), f["kind"] == "duplicate-patient");
      if (f.contains("earlier")) EXPECT_LT(f["earlier"]["receipt"].get<int>(), f["receipt"].get<int>());
      if (f["kind"] == "not-indicated" || f["kind"] == "contraindicated") {
        EXPECT_FALSE(f["name"].get<std::string>().empty());
        EXPECT_FALSE(f["diseases"].empty());
      }
    }

    // The text format: one compiler-style line per finding, then the summary.
    const auto text = Check({file});
    EXPECT_EQ(text.Status, js.Status);
    const std::vector<std::string> textLines = Lines(text.Out);
    ASSERT_EQ(textLines.size(), findings.size() + 1);
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const json& f = findings[i];
      std::string expected = file + ":" + std::to_string(f["line"].get<long long>()) + ": " +
                             f["severity"].get<std::string>() + ": " + f["kind"].get<std::string>() + " " +
                             f["record"].get<std::string>() + " " +
                             f["code"].get<std::string>();
      if (!f["name"].get<std::string>().empty()) expected += " " + f["name"].get<std::string>();
      if (f.contains("claimed")) expected += " claimed " + f["claimed"].dump() + " computed " + f["computed"].dump();
      expected += " (receipt " + std::to_string(f["receipt"].get<int>()) + ", chart " + f["chart"].get<std::string>() +
                  ", " + f["patient"].get<std::string>() + ")";
      if (!f["diseases"].empty()) {
        expected += ": ";
        for (std::size_t d = 0; d < f["diseases"].size(); ++d) expected += (d ? ", " : "") + f["diseases"][d].get<std::string>();
      }
      if (f.contains("note")) expected += ": " + f["note"].get<std::string>();
      EXPECT_EQ(textLines[i], expected);
    }
    EXPECT_TRUE(textLines.back().starts_with(file + ": " + std::to_string(reLines) + " receipts, " +
                                             std::to_string(findings.size()) + " findings (" +
                                             j["severities"]["error"].dump() + " errors, " +
                                             j["severities"]["warning"].dump() + " warnings; unknown-code "))
        << textLines.back();

    // CSV: a byte-order mark, the header, one row per finding.
    const auto csv = Check({"--format", "csv", file});
    EXPECT_EQ(csv.Status, js.Status);
    ASSERT_TRUE(csv.Out.starts_with("\xEF\xBB\xBF")) << csv.Out;
    const std::vector<std::string> rows = Lines(csv.Out.substr(3), "\r\n");
    ASSERT_EQ(rows.size(), findings.size() + 1);
    EXPECT_EQ(rows[0], "receipt,chart,patient,line,kind,record,code,name,diseases,claimed,computed,severity,note");
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const json& f = findings[i];
      std::string diseases;
      for (std::size_t d = 0; d < f["diseases"].size(); ++d) diseases += (d ? ", " : "") + f["diseases"][d].get<std::string>();
      if (diseases.find(',') != std::string::npos) diseases = "\"" + diseases + "\"";
      EXPECT_EQ(rows[i + 1], std::to_string(f["receipt"].get<int>()) + "," + f["chart"].get<std::string>() + "," +
                                 f["patient"].get<std::string>() + "," + std::to_string(f["line"].get<long long>()) +
                                 "," + f["kind"].get<std::string>() + "," + f["record"].get<std::string>() + "," +
                                 f["code"].get<std::string>() + "," + f["name"].get<std::string>() + "," + diseases +
                                 "," + (f.contains("claimed") ? f["claimed"].dump() + "," + f["computed"].dump() : ",") +
                                 "," + f["severity"].get<std::string>() + "," + f.value("note", ""));
    }
  }
  // The demo clinic holds every kind of finding.
  for (const std::string& kind : kKinds) EXPECT_GT(kindsSeen[kind], 0) << kind;
  // The check writes nothing, not even the uncoded-items list.
  EXPECT_FALSE(fs::exists(clinic_ / "no_code.txt"));
}

TEST_F(CheckCommandTest, ExitStatuses) {
  // A receipt of known codes whose days and points add up: nothing to find.
  clinic_.File("clean.uke",
                "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
                "RE,1,1112,202610,name,1,19620512,,,,,,,1001,\r\n"
                "HO,06131239,,1,1,75,\r\n"
                "SY,8833421,20150401,1,,,01,\r\n"
                "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
                "GO,1,75,99\r\n");
  const auto clean = Check({"--format", "json", "clean.uke"});
  EXPECT_EQ(clean.Status, 0);
  EXPECT_EQ(clean.State["receipts"], 1);
  EXPECT_EQ(clean.State["findings"], json::array());
  EXPECT_EQ(Check({"clean.uke"}).Status, 0);

  EXPECT_EQ(Check({"C:\\kvz\\work\\jcsvs.uke"}).Status, 1);
  EXPECT_EQ(Check({"missing.uke"}).Status, 2);          // no claim file
  EXPECT_EQ(Check({}).Status, 2);                         // none given
  EXPECT_EQ(Check({"--format", "xml", "clean.uke"}).Status, 2);
  fs::remove(clinic_ / "kvz.ini");
  EXPECT_EQ(Check({"clean.uke"}).Status, 2);              // no settings: the start-up stops
  EXPECT_EQ(Check({"--format", "json", "clean.uke"}).Out, "");
  EXPECT_FALSE(fs::exists(clinic_ / "no_code.txt"));
}

// quillet.ini beside kvz.ini: a kind turned off finds nothing; a bad value
// keeps its default and the check runs.
TEST_F(CheckCommandTest, TheSettingsBesideKvzIniTurnAKindOff) {
  clinic_.File("days.uke",
               "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
               "RE,1,1112,202610,name,1,19620512,,,,,,,1001,\r\n"
               "HO,06131239,,1,2,75,\r\n"  // two days claimed, one marked
               "SY,8833421,20150401,1,,,01,\r\n"
               "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
               "GO,1,75,99\r\n");
  const auto on = Check({"--format", "json", "days.uke"});
  EXPECT_EQ(on.Status, 1);
  EXPECT_EQ(on.State["counts"]["visit-days"], 1);
  EXPECT_EQ(on.State["severities"], json({{"error", 1}, {"warning", 0}}));
  clinic_.File("quillet.ini", "; checks\r\nvisit-days=off\r\nsuspected-disease-months=abc\r\n");
  const auto off = Check({"--format", "json", "days.uke"});
  EXPECT_EQ(off.Status, 0);
  // A kind turned off is named as such, never counted as a check that found nothing.
  EXPECT_FALSE(off.State["counts"].contains("visit-days")) << off.State["counts"];
  EXPECT_EQ(off.State["off"], json({"visit-days"}));
  EXPECT_EQ(on.State.contains("off"), false);
  clinic_.File("quillet.ini", "payer-number=off\r\nvisit-days=no\r\nsuspected-disease=0\r\n");
  const std::vector<std::string> text = Lines(Check({"days.uke"}).Out);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].find("visit-days 0"), std::string::npos) << text[0];
  EXPECT_EQ(text[0].find("payer-number 0"), std::string::npos) << text[0];
  EXPECT_TRUE(text[0].ends_with("; off: payer-number visit-days suspected-disease)")) << text[0];
  EXPECT_NE(text[0].find("unknown-code 0"), std::string::npos) << text[0];
  // Nothing is written beside them.
  EXPECT_FALSE(fs::exists(clinic_ / "no_code.txt"));
}

// The point table's kinds are counted only when point-table= names a folder
// holding its tables: a 0 says the rule ran.
TEST_F(CheckCommandTest, ThePointTableKindsAreCountedWhenTheTableIsRead) {
  clinic_.File("pair.uke",
               "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
               "RE,1,1112,202610,name,1,19620512,,,,,,,1001,\r\n"
               "HO,06131239,,1,1,361,\r\n"
               "SY,8833421,20150401,1,,,01,\r\n"
               "SI,11,1,111000110,,288,1,,,,,,,1,\r\n"
               "SI,12,1,112007410,,73,1,,,,,,,1,\r\n"
               "GO,1,361,99\r\n");
  const auto off = Check({"--format", "json", "pair.uke"});
  for (const char* kind : {"exclusive-pair", "bundled-item", "count-limit", "count-limit-warning"})
    EXPECT_FALSE(off.State["counts"].contains(kind)) << kind;
  // 初診料 and 再診料 on one day: a row of the one-day table keeps 初診料.
  clinic_.File("tensuhyo/03-1.csv", "\"0\",\"111000110\",\"\",\"112007410\",\"\",\"1\",\"0\",\"\",\"20240601\","
                                    "\"99999999\"\r\n");
  clinic_.File("quillet.ini", "point-table=tensuhyo\r\n");
  const auto on = Check({"--format", "json", "pair.uke"});
  EXPECT_EQ(on.State["counts"]["exclusive-pair"], 1);
  EXPECT_EQ(on.State["counts"]["bundled-item"], 0);
  EXPECT_EQ(on.State["counts"]["count-limit"], 0);
  EXPECT_EQ(on.State["counts"]["count-limit-warning"], 0);
  EXPECT_FALSE(on.State["counts"].contains("care-setting"));  // the national masters are not named
  // A folder that is not there: the kinds are not counted.
  clinic_.File("quillet.ini", "point-table=none\r\n");
  EXPECT_FALSE(Check({"--format", "json", "pair.uke"}).State["counts"].contains("exclusive-pair"));
}

// earlier-claims= beside kvz.ini: the months before the file's claim month
// are read, first-visit runs and is counted; without the line it is not
// counted at all, as a rule that did not run.
TEST_F(CheckCommandTest, TheEarlierMonthsRunFirstVisit) {
  const std::string now = "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
                          "RE,1,1112,202610,name,1,19620512,,,,,,,1001,\r\n"
                          "HO,06131239,,1,1,288,\r\n"
                          "SY,8833421,20150401,1,,,01,\r\n"
                          "SI,11,1,111000110,,288,1,,,,,,,1,\r\n"
                          "GO,1,288,99\r\n";
  clinic_.File("now.uke", now);
  const auto without = Check({"--format", "json", "now.uke"});
  EXPECT_FALSE(without.State["counts"].contains("first-visit"));
  clinic_.File("claims/2610/jcsvs.uke", "IR,1,13,1,1312345,,clinic,202610,00,\r\n"
                                        "RE,1,1112,202609,name,1,19620512,,,,,,,1001,\r\n"
                                        "HO,06131239,,1,1,75,\r\n"
                                        "SY,8833421,20150401,1,,,01,\r\n"
                                        "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
                                        "GO,1,75,99\r\n");
  clinic_.File("quillet.ini", "earlier-claims=claims\r\n");
  const auto with = Check({"--format", "json", "now.uke"});
  EXPECT_EQ(with.State["counts"]["first-visit"], 1);
  ASSERT_FALSE(with.State["findings"].empty());
  bool told = false;
  for (const json& f : with.State["findings"])
    if (f["kind"] == "first-visit") {
      told = true;
      EXPECT_EQ(f["line"], 5);
      EXPECT_EQ(f["severity"], "warning");
      EXPECT_NE(f["note"].get<std::string>().find("2026/09"), std::string::npos);
    }
  EXPECT_TRUE(told);
}

// point-table= and earlier-claims= together: a limit of two months counts
// the month before, read from the folder; without the earlier months the
// month alone is within it.
TEST_F(CheckCommandTest, TheEarlierMonthsCountTowardsALimitOfTwoMonths) {
  clinic_.File("now.uke", "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
                          "RE,1,1112,202610,name,1,19620512,,,,,,,1001,\r\n"
                          "HO,06131239,,1,1,75,\r\n"
                          "SY,8833421,20150401,1,,,01,\r\n"
                          "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
                          "GO,1,75,99\r\n");
  clinic_.File("claims/2610/jcsvs.uke", "IR,1,13,1,1312345,,clinic,202610,00,\r\n"
                                        "RE,1,1112,202609,name,1,19620512,,,,,,,1001,\r\n"
                                        "HO,06131239,,1,1,75,\r\n"
                                        "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
                                        "GO,1,75,99\r\n");
  // 再診料 once in two months (143), a row written in the 05 table's layout.
  clinic_.File("tensuhyo/05.csv", "\"0\",\"112007410\",\"\",\"143\",\"\",\"1\",\"0\",\"\",\"\",\"\",\"\",\"\","
                                  "\"20240601\",\"99999999\"\r\n");
  clinic_.File("quillet.ini", "point-table=tensuhyo\r\n");
  EXPECT_EQ(Check({"--format", "json", "now.uke"}).State["counts"]["count-limit"], 0);
  clinic_.File("quillet.ini", "point-table=tensuhyo\r\nearlier-claims=claims\r\n");
  const auto with = Check({"--format", "json", "now.uke"});
  EXPECT_EQ(with.State["counts"]["count-limit"], 1);
  std::vector<std::string> notes;
  for (const json& f : with.State["findings"])
    if (f["kind"] == "count-limit") notes.push_back(std::to_string(f["line"].get<int>()) + " " + f["note"].get<std::string>());
  EXPECT_EQ(notes, std::vector<std::string>{
                       "5 算定回数の上限 2月 1回 を超えます: 2026/09～2026/10 に 2回（うちこの月 1回）"});
}

TEST_F(CheckCommandTest, BadValuesAreCountedAndListed) {
  // Two receipt numbers that are no integers: both receipts are checked all the same.
  {
    std::ofstream claim(clinic_ / "bad.uke", std::ios::binary);
    claim << "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
             "RE,2A,1112,202610,name,1,19620512,,,,,,,1001,\r\n"
             "HO,06131239,,1,1,75,\r\n"
             "SY,8833421,20150401,1,,,01,\r\n"
             "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
             "RE,,1112,202610,other,1,19620512,,,,,,,1002,\r\n"
             "HO,06131239,,1,1,75,\r\n"
             "SY,8833421,20150401,1,,,01,\r\n"
             "SI,12,1,112007410,,75,1,,,,,,,1,\r\n"
             "GO,2,150,99\r\n";
  }
  const auto js = Check({"--format", "json", "bad.uke"});
  EXPECT_EQ(js.Status, 0);
  EXPECT_EQ(js.State["receipts"], 2);
  EXPECT_EQ(js.State["bad_values"], 2);
  ASSERT_EQ(js.State["bad_value_list"].size(), 2u);
  EXPECT_EQ(js.State["bad_value_list"][0],
            json({{"file", "bad.uke"}, {"line", 2}, {"field", 2}, {"message", "'2A' は有効な整数値ではありません"}}));
  EXPECT_EQ(js.State["bad_value_list"][1]["line"], 6);

  const std::vector<std::string> text = Lines(Check({"bad.uke"}).Out);
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[0], "bad.uke:2: bad-value field 2: '2A' は有効な整数値ではありません");
  EXPECT_EQ(text[1], "bad.uke:6: bad-value field 2: '' は有効な整数値ではありません");
  EXPECT_TRUE(text[2].starts_with("bad.uke: 2 receipts, 0 findings (")) << text[2];
  EXPECT_TRUE(text[2].ends_with("), 2 bad values")) << text[2];

  // A file without them says so in JSON and nothing more in text.
  const auto clean = Check({"--format", "json", "C:\\kvz\\work\\jcsvs.uke"});
  EXPECT_EQ(clean.State["bad_values"], 0);
  EXPECT_EQ(clean.State["bad_value_list"], json::array());
}

#ifdef __linux__
TEST_F(CheckCommandTest, AFailedReadIsNoCheckedFile) {
  const auto r = Check({"--format", "json", "/proc/self/mem"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out.find("\"receipts\""), std::string::npos) << r.Out;
}
#endif
// Texts from the claim file reach spreadsheets, terminals and JSON readers:
// none of them can be made to run a formula, move the cursor, forge a finding
// line or stop the output.
TEST_F(CheckCommandTest, OutputsCannotBeTurnedAgainstTheirReaders) {
  const std::string longName(1000, 'N');
  const std::string esc = "\x1b[2J\x07";
  {
    std::ofstream claim(clinic_ / "hostile.uke", std::ios::binary);
    claim << "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
             "RE,1,1112,202610,=HYPERLINK(\"http://x\")" << esc << "\x1e" << "forged,1,19620512,,,,,,,@SUM(1),\r\n"
             "SY,8833421,20150401,1,,,01,\r\n"
             "SI,12,1,+cmd|x,,75,1,\r\n"
             "RE,2,1112,202610," << longName << ",1,19620512,,,,,,,-2,\r\n"
             "SY,8833421,20150401,1,,,01,\r\n"
             "SI,12,1,999999999,,75,1,\r\n"
             "GO,0,0,99\r\n";
  }
  const auto csv = Check({"--format", "csv", "hostile.uke"});
  EXPECT_EQ(csv.Status, 1);
  const std::vector<std::string> rows = Lines(csv.Out, "\r\n");
  ASSERT_GE(rows.size(), 3u) << csv.Out;
  EXPECT_NE(rows[1].find(",'@SUM(1),\"'=HYPERLINK(\"\"http://x\"\")"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find(",'+cmd|x,"), std::string::npos) << rows[1];
  EXPECT_NE(rows.back().find(",'-2,"), std::string::npos) << rows.back();
  // Controls reach no cell as they are: a spreadsheet would show ESC and BEL raw.
  EXPECT_EQ(csv.Out.find_first_of(std::string("\x1b\x07\x1e", 3)), std::string::npos);
  EXPECT_NE(rows[1].find("\\x1b[2J\\x07\\x1eforged"), std::string::npos) << rows[1];

  const auto js = Check({"--format", "json", "hostile.uke"});
  ASSERT_FALSE(js.State.is_discarded()) << js.Out;
  const json& findings = js.State["findings"];
  ASSERT_GE(findings.size(), 2u);
  EXPECT_EQ(findings.front()["patient"], "=HYPERLINK(\"http://x\")" + esc + "\x1e" + "forged");
  // A name of a thousand characters is cut, marked, in every format.
  EXPECT_EQ(findings.back()["patient"], std::string(120, 'N') + "…");

  const auto text = Check({"hostile.uke"});
  EXPECT_EQ(text.Status, 1);
  const std::vector<std::string> lines = Lines(text.Out);
  // One line per finding and the summary: the record separator and the escapes forged nothing.
  ASSERT_EQ(lines.size(), findings.size() + 1) << text.Out;
  EXPECT_EQ(text.Out.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.Out.find('\x1e'), std::string::npos);
  EXPECT_NE(lines[0].find("\\x1b[2J\\x07\\x1eforged"), std::string::npos) << lines[0];
  const std::string& last = lines[lines.size() - 2];
  EXPECT_NE(last.find(std::string(120, 'N') + "…)"), std::string::npos) << last;
  EXPECT_EQ(last.find(std::string(121, 'N')), std::string::npos);

#ifndef _WIN32
  // A file name that is not UTF-8, as Linux allows: replaced in the JSON, never an abort.
  const std::string oddName = "odd\xff\xfe.uke";
  fs::copy_file(clinic_ / "hostile.uke", clinic_ / oddName);
  const auto odd = Check({"--format", "json", oddName});
  EXPECT_EQ(odd.Status, 1);
  ASSERT_FALSE(odd.State.is_discarded()) << odd.Out;
  EXPECT_EQ(odd.State["file"], "odd\xEF\xBF\xBD\xEF\xBF\xBD.uke");
#endif
  // A name with characters CP932 lacks is found as the system names it (wide on Windows).
  fs::copy_file(clinic_ / "hostile.uke", clinic_.Folder() / fs::path(u8"claim-\U0001F600.uke"));
  EXPECT_EQ(Check({"claim-\xF0\x9F\x98\x80.uke"}).Status, 1);
}

// A name and a start date of tens of thousands of bytes on a line: cut before
// they are converted, in the name and in the note that quotes the date, so
// that each finding stays a line of a few hundred bytes.
TEST_F(CheckCommandTest, LongTextsOfALineAreCutInEveryFindingOfIt) {
  const std::string kanji = "\x8e\x52";  // 山
  std::string longName;
  for (int i = 0; i < 15000; ++i) longName += kanji;
  {
    std::ofstream claim(clinic_ / "long.uke", std::ios::binary);
    claim << "IR,1,13,1,1312345,,clinic,202611,00,\r\n"
             "RE,1,1112,202610,yamada,1,19620512,,,,,,,1,\r\n"
             "SY,1234567," << std::string(20000, '9') << ",1,," << longName << ",01,\r\n"
             "GO,1,0,99\r\n";
  }
  std::string cut;
  for (int i = 0; i < 120; ++i) cut += "山";
  cut += "…";
  const auto js = Check({"--format", "json", "long.uke"});
  ASSERT_FALSE(js.State.is_discarded()) << js.Out.substr(0, 2000);
  std::set<std::string> kinds;
  for (const json& f : js.State["findings"]) {
    if (f["line"] != 3) continue;
    kinds.insert(f["kind"].get<std::string>());
    EXPECT_EQ(f["name"], cut) << f["kind"];
    if (f.contains("note")) {
      const std::string note = f["note"];
      EXPECT_LT(note.size(), 2000u) << f["kind"];
      EXPECT_EQ(note.substr(note.size() - 3), "…") << f["kind"];
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"unknown-disease", "disease-date"}));
  for (const char* format : {"text", "csv"}) {
    const auto r = Check({"--format", format, "long.uke"});
    for (const std::string& line : Lines(r.Out)) EXPECT_LT(line.size(), 4000u) << format;
  }
}

// Nothing of a file's name or texts reaches the terminal as a control or as a
// mark that reorders the line ("report\u202eexu.uke" shows as "report" then
// "uke.exe"): shown as escapes, as control bytes are.
TEST_F(CheckCommandTest, TextOutputEscapesControlsAndBidirectionalMarks) {
  const std::string claim =
      "IR,1,13,1,1312345,,clinic,202611,00,\r\nRE,1,1112,202610,yamada,1,19620512,,,,,,,1,\r\n"
      "SY,1234567,20150401,1,,,01,\r\nGO,1,0,99\r\n";
  const struct {
    const char* name;  // UTF-8
    const char* raw;   // what must not reach the output
    const char* shown;
  } cases[] = {
      {"a\u202Eexu.uke", "\u202E", "a\\u202eexu.uke"},      // right-to-left override
      {"b\u2066x\u2069.uke", "\u2066", "b\\u2066x\\u2069.uke"},  // isolates
      {"c\u200F\u061C.uke", "\u200F", "c\\u200f\\u061c.uke"},  // marks
      {"d\u202Ay.uke", "\u202A", "d\\u202ay.uke"},           // embedding
      {"e\u009B2J.uke", "\u009B", "e\\x9b2J.uke"},            // C1: a terminal's CSI
      {"f\u0085.uke", "\u0085", "f\\x85.uke"},               // C1: next line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = clinic_.Folder() / fs::path(reinterpret_cast<const char8_t*>(c.name));
    std::ofstream(path, std::ios::binary) << claim;
    const auto r = Check({c.name});
    EXPECT_EQ(r.Status, 1) << r.Out;
    EXPECT_EQ(r.Out.find(c.raw), std::string::npos) << r.Out;
    const std::vector<std::string> lines = Lines(r.Out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.rfind(c.shown, 0), 0u) << line;
    // JSON keeps the name as it is, escaped its own way.
    const auto js = Check({"--format", "json", c.name});
    ASSERT_FALSE(js.State.is_discarded()) << js.Out;
    EXPECT_EQ(js.State["file"], c.name);
  }
#ifndef _WIN32
  // Bytes that are no UTF-8 (a name as Linux allows) are shown as bytes, not passed on.
  const std::string odd = "g\x9b\xff.uke";
  std::ofstream(clinic_ / odd, std::ios::binary) << claim;
  const auto r = Check({odd});
  EXPECT_EQ(r.Out.find("g\x9b"), std::string::npos);
  EXPECT_EQ(r.Out.rfind("g\\x9b\\xff.uke:", 0), 0u) << r.Out;
#endif
}

// A returned file is named in the JSON (and on standard error); its repeated
// HO is no payer-line; a record the payer wrote is no finding of any kind.
TEST_F(CheckCommandTest, AReturnedFileIsNamedAndItsRepeatedPayersAreNoFinding) {
  const std::string receipt =
      "IR,1,13,1,1312345,,clinic,202611,00,\r\nRE,1,1112,202610,yamada,1,19620512,,,,,,,1,\r\n"
      "HO,06131239,,1,1,75,\r\nHO,06131239,,1,1,75,\r\nSY,8833421,20150401,1,,,01,\r\n"
      "SI,12,1,112007410,,75,1,,,,,,,1,\r\n";
  const struct {
    const char* name;
    std::string text;
    bool returned;
  } cases[] = {
      {"RECEIPTC.HEN", receipt + "GO,2,75,99\r\n", true},
      {"payer.uke", receipt + "HR,01,why\r\nGO,2,75,99\r\n", true},
      {"claim.uke", receipt + "GO,2,75,99\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(clinic_ / c.name, std::ios::binary) << c.text;
    const auto js = Check({"--format", "json", c.name});
    ASSERT_FALSE(js.State.is_discarded()) << js.Out;
    EXPECT_EQ(js.State.contains("returned"), c.returned);
    EXPECT_EQ(js.State["counts"]["payer-line"], c.returned ? 0 : 1);
    EXPECT_EQ(js.State["findings"].size(), c.returned ? 0u : 1u) << js.Out;
  }
}

// A file that holds no receipt is no clean claim file: the check cannot run.
TEST_F(CheckCommandTest, AFileWithoutReceiptsCannotBeChecked) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"zeros.uke", std::string(4096, '\0')},
      {"random.uke", "\x93\xfa\x96\x7b\x8c\xea\x01\x02\xff\xfe garbage\n"},
      {"header-only.uke", "IR,1,13,1,1312345,,clinic,202611,00,\r\n"},
      {"empty.uke", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(clinic_ / c.name, std::ios::binary) << c.bytes;
    for (const char* format : {"text", "json", "csv"}) {
      const auto r = Check({"--format", format, c.name});
      EXPECT_EQ(r.Status, 2) << format;
    }
  }
}

// A claim file written in another encoding is refused whole: no finding is
// made from garbled names and codes.
TEST_F(CheckCommandTest, AClaimFileInAnotherEncodingIsNotChecked) {
  const std::string utf8 =
      "IR,1,13,1,1312345,,クリニック,202611,00,\r\nRE,1,1112,202610,山田　太郎,1,19620512,,,,,,,1001,\r\n";
  std::ofstream(clinic_ / "utf8.uke", std::ios::binary) << utf8;
  for (const char* format : {"text", "json", "csv"}) {
    const auto r = Check({"--format", format, "utf8.uke"});
    EXPECT_EQ(r.Status, 2) << format;
    EXPECT_EQ(r.Out, "") << format;
  }
  EXPECT_FALSE(fs::exists(clinic_ / "no_code.txt"));
}

}  // namespace
