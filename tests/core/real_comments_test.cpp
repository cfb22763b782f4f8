// Comments of the real claim file against a comment master built from the
// national comment master, as texts and codes only and with the pattern and
// embedding places after the code; and every pattern-40 text of the national
// master filled both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "test_support.hpp"
#include "view/comment_text.hpp"
#include "view/national_comment.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

// Rows of c.min.csv cut at every comma, read here on their own.
std::vector<std::vector<std::string>> NationalCommentRows() {
  std::ifstream in(NationalMastersDir(SharedData()) / "c.min.csv", std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::stringstream cut(line);
    std::string field;
    while (std::getline(cut, field, ',')) fields.push_back(field);
    if (fields.size() >= 23) rows.push_back(std::move(fields));
  }
  return rows;
}

// UTF-8 text cut into its characters.
std::vector<std::string> Utf8Chars(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

bool HasSpaceRun(const std::string& utf8) { return utf8.find("　　") != std::string::npos; }

class RealCommentsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!HasNationalData(SharedData())) {
      GTEST_SKIP() << "real data not found under " << SharedData()
                   << " (national-masters-202406/c.min.csv and real-claims/RECEIPTC_GAIRAI_SAMPLE.UKE)";
    }
    WriteClinicSettings(dir_.path(), "work/");
    BuildNationalMasters(SharedData(), dir_ / "work");
    if (GetParam()) WriteNationalCommentMaster(SharedData(), dir_ / "work" / "comment.yak", true);
    fs::copy_file(RealClaimFile(SharedData()), dir_ / "work" / "claim.uke");
    fs::permissions(dir_ / "work" / "claim.uke", fs::perms::owner_write, fs::perm_options::add);
  }

  TempDir dir_;
  RecordingUi ui_;
};

TEST_P(RealCommentsTest, EveryCommentLineOfTheRealFileComposes) {
  const std::vector<RealReceipt> receipts = ReadRealReceipts(RealClaimFile(SharedData()));
  std::map<std::string, std::string> masterText;  // code -> text, CP932
  for (const auto& row : NationalCommentRows()) masterText.emplace(row[22], row[6]);

  Form1Model m(ui_, ui_);
  m.SetCurrentFolder(dir_.path());
  m.FormCreate("work/claim.uke");
  ASSERT_EQ(m.Snapshot().ReceiptCount, static_cast<std::int32_t>(receipts.size()));
  ASSERT_NE(m.MastersInUse().Comments, nullptr);
  if (GetParam()) {
    const CommentEntry* discharge = m.MastersInUse().Comments->FindCommentEntryByCode("840000513");
    ASSERT_NE(discharge, nullptr);
    EXPECT_EQ(discharge->Pattern, 40);
    EXPECT_EQ(discharge->Embeddings.size(), 3u);
  }

  std::map<int, int> linesPerPattern, nationalPerPattern;
  for (std::size_t i = 0; i < receipts.size(); ++i) {
    if (i > 0) m.ShowNextReceipt();
    ASSERT_EQ(m.Snapshot().CurrentReceipt, static_cast<std::int32_t>(i));
    int row = 0;
    for (const auto& line : receipts[i].Lines) {
      const std::string& kind = FieldOf(line, 1);
      if (kind == "SI" || kind == "IY" || kind == "TO") ++row;
      if (kind != "CO") continue;
      ++row;
      const std::string& code = FieldOf(line, 4);
      const std::string& data = FieldOf(line, 5);
      const std::string shown = U(m.Snapshot().DetailGrid.Cell(3, row));
      SCOPED_TRACE("receipt " + std::to_string(i) + " row " + std::to_string(row) + " code " + code + " data " +
                   U(data));
      const int pattern = NationalCommentPattern(code);
      ++linesPerPattern[pattern];
      auto text = masterText.find(code);
      if (text == masterText.end()) {
        // A retired code: its own text composed with the data, as always.
        EXPECT_EQ(shown, U(data.empty() ? code : data));
        continue;
      }
      const std::string master = U(text->second);
      if (data.empty()) {
        EXPECT_EQ(shown, master);
        continue;
      }
      ASSERT_NE(shown, "");
      if (pattern == 40) {
        EXPECT_FALSE(HasSpaceRun(shown)) << shown;
      }
      // Composed by its pattern: the national text first, then what the data says.
      if (shown.starts_with(master) && shown != U(data)) ++nationalPerPattern[pattern];
      if (pattern == 30) {
        EXPECT_EQ(shown, master + U(data));
      }
    }
  }
  int total = 0;
  std::ostringstream report;
  for (const auto& [pattern, lines] : linesPerPattern) {
    total += lines;
    report << " " << pattern << ": " << lines << " (" << nationalPerPattern[pattern] << " by pattern)";
  }
  EXPECT_EQ(total, 56);  // every CO line of the file
  EXPECT_GT(nationalPerPattern[30], 0);
  std::cout << "[ real data ] comment.yak " << (GetParam() ? "with patterns" : "texts only")
            << ", CO lines per pattern:" << report.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(CommentMaster, RealCommentsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& variant) {
                           return std::string(variant.param ? "WithPatterns" : "TextsOnly");
                         });

// Every pattern-40 text of the national master with as many digits as its
// places take: the runs of spaces must place them where the national
// positions do, and leave no run of spaces behind.
TEST(RealNationalMaster, EveryPattern40TextFillsAsItsPositionsSay) {
  if (!HasNationalData(SharedData())) GTEST_SKIP() << "real data not found under " << SharedData();
  int rows = 0;
  for (const auto& row : NationalCommentRows()) {
    if (row[3] != "40") continue;
    ++rows;
    SCOPED_TRACE(row[22] + " " + U(row[6]));
    CommentEntry withPlaces{row[6], row[22], 40, {}};
    std::vector<std::string> expected = Utf8Chars(U(row[6]));
    std::string digits;
    int next = 0;
    for (std::size_t column = 9; column <= 15; column += 2) {
      const int position = std::stoi(row[column]), width = std::stoi(row[column + 1]);
      if (position == 0) continue;
      withPlaces.Embeddings.push_back({position, width});
      for (int k = 0; k < width; ++k) {
        // Full-width digits １..９ in turn, so that a digit out of place shows.
        const std::string fw = S(std::string("１２３４５６７８９").substr(static_cast<std::size_t>(next % 9) * 3, 3));
        digits += fw;
        expected.at(static_cast<std::size_t>(position - 1 + k)) = U(fw);
        ++next;
      }
    }
    std::string want;
    for (const auto& ch : expected) want += ch;
    const CommentEntry fromRuns{row[6], row[22], 0, {}};
    const std::optional<std::string> byPlaces = ComposeNationalComment(row[22], withPlaces, digits);
    const std::optional<std::string> byRuns = ComposeNationalComment(row[22], fromRuns, digits);
    ASSERT_TRUE(byPlaces.has_value());
    ASSERT_TRUE(byRuns.has_value());
    EXPECT_EQ(U(*byPlaces), want);
    EXPECT_EQ(U(*byRuns), want);
    EXPECT_FALSE(HasSpaceRun(U(*byRuns)));
  }
  EXPECT_EQ(rows, 134);
}

}  // namespace
}  // namespace quillet::test
