// quillet-cli check --format pdf: the problem list's report without a window,
// read back with pdftotext and pdffonts: A4 portrait, every finding of a
// receipt on a row with its receipt and line, the file's name, the date and
// "n / N ページ" on every page, the Japanese font embedded.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"

namespace fs = std::filesystem;

namespace {

// What a command printed; empty when it could not run. Poppler's tools are
// the Linux host's: under wine the PDF is not read back.
std::string Output(const std::string& command) {
  std::string out;
#ifndef _WIN32
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
#else
  (void)command;
#endif
  return out;
}

bool HavePoppler() {
#ifdef _WIN32
  return false;
#else
  return std::system("pdftotext -v >/dev/null 2>&1") == 0;
#endif
}

std::vector<std::string> Split(const std::string& text, char end) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, end);) parts.push_back(part);
  return parts;
}

class CheckPdfTest : public ::testing::Test {
 protected:
  quillet::test::CliResult Check(std::vector<std::string> args) {
    args.insert(args.begin(), "check");
    return quillet::test::RunCli(clinic_.Folder(), args);
  }
  quillet::test::ClinicFixture clinic_;
};

// Every receipt carries an unknown drug and every third one an unknown
// disease too: enough rows for several pages.
TEST_F(CheckPdfTest, TheReportListsEveryFindingOnA4PagesNamedAndNumbered) {
#ifndef QUILLET_PDF_REPORT
  GTEST_SKIP() << "quillet-cli is built without Qt here: it writes no PDF";
#endif
  if (!HavePoppler()) GTEST_SKIP() << "pdftotext is not installed";
  std::string claim = "IR,1,13,1,1234567,,医院,202611,00,\r\n";
  for (int i = 1; i <= 90; ++i) {
    char born[9];
    std::snprintf(born, sizeof born, "1960%02d%02d", i % 12 + 1, i % 28 + 1);
    claim += "RE," + std::to_string(i) + ",1112,202610,患者　" + std::to_string(i) + ",1," + born + ",70,,,,,,K" +
             std::to_string(i) + ",\r\nSY,8833421,20240401,1,,,01,\r\n";
    if (i % 3 == 0) claim += "SY,9999999,20240401,1,,,,\r\n";
    claim += "IY,21,1,629999999,1,10,,\r\n";
  }
  clinic_.Standard().Claim(claim);
  const fs::path pdf = clinic_.Folder() / "report.pdf";
  const auto run = Check({"--format", "pdf", "--output", pdf.string(), "work/jcsvs.uke"});
  EXPECT_EQ(run.Status, 1) << run.Out;  // findings, as the other formats say
  ASSERT_TRUE(fs::exists(pdf)) << run.Out;
  // The same findings as the CSV, by receipt and line.
  const auto csv = Check({"--format", "csv", "work/jcsvs.uke"});
  std::multimap<int, long> expected;
  for (const std::string& line : Split(csv.Out, '\n')) {
    const std::vector<std::string> cells = Split(line, ',');
    if (cells.size() < 4 || cells[0].empty() || cells[0].find_first_not_of("0123456789") != std::string::npos) continue;
    expected.emplace(std::stoi(cells[0]), std::stol(cells[3]));
  }
  ASSERT_EQ(expected.size(), 120u);

  const std::string quoted = "'" + pdf.string() + "'";
  const std::string info = Output("pdfinfo " + quoted);
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  std::smatch pages;
  ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages:\\s+(\\d+)")));
  const int pageCount = std::stoi(pages[1]);
  EXPECT_GE(pageCount, 2);
  // The fonts are in the file: every one embedded.
  const std::string fonts = Output("pdffonts " + quoted);
  EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
  for (const std::string& line : Split(fonts, '\n'))
    if (line.find("Identity-H") != std::string::npos) {
      EXPECT_NE(line.find(" yes "), std::string::npos) << line;
    }

  std::multimap<int, long> listed;
  for (int page = 1; page <= pageCount; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string text = Output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                                    quoted + " -");
    EXPECT_NE(text.find("jcsvs.uke"), std::string::npos);
    EXPECT_NE(text.find(std::to_string(page) + " / " + std::to_string(pageCount) + " ページ"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("20[0-9]{2}/[01][0-9]/[0-3][0-9]")));
    EXPECT_NE(text.find("カルテ番号"), std::string::npos);  // the headers on every page
    // A row: No., chart, patient, kind, severity, line, note.
    const std::regex row("^\\s*(\\d+)\\s+K(\\d+)\\s+患者\\s+(\\d+)\\s+\\S+\\s+(エラー|警告)\\s+(\\d+)\\s+\\S");
    for (const std::string& line : Split(text, '\n')) {
      std::smatch m;
      if (!std::regex_search(line, m, row)) continue;
      EXPECT_EQ(m[1], m[2]);
      EXPECT_EQ(m[1], m[3]);
      listed.emplace(std::stoi(m[1]), std::stol(m[5]));
    }
  }
  EXPECT_EQ(listed, expected);
}

TEST_F(CheckPdfTest, APdfNeedsAnOutputFileAndTheOutputNeedsThePdf) {
  clinic_.Standard().Claim("IR,1,13,1,1234567,,医院,202611,00,\r\nRE,1,1112,202610,患者,1,19600101,70,,,,,,1,\r\n");
  const std::vector<std::string> cases[] = {
      {"--format", "pdf", "work/jcsvs.uke"},
      {"--output", "x.pdf", "work/jcsvs.uke"},
  };
  for (const auto& args : cases) {
    const auto run = Check(args);
    EXPECT_EQ(run.Status, 2) << args[0];
    EXPECT_EQ(run.Out, "") << args[0];  // nothing checked
  }
  EXPECT_FALSE(fs::exists(clinic_.Folder() / "x.pdf"));
}

}  // namespace
