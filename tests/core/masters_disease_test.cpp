// The disease-name master diag.ref and the comment master comment.yak.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "masters/disease_master.hpp"
#include "test_support.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;

// One diag.ref line: the name, blanks up to byte 33, the code from byte 34.
std::string DiagLine(std::string_view sjisName, std::string_view code) {
  std::string line(sjisName);
  if (line.size() < 33) line.append(33 - line.size(), ' ');
  line += code;
  return line;
}

TEST(DiseaseMasterParseLine, Fields) {
  const std::string name32 = S("あいうえおかきくけこさしすせそた");  // 32 bytes, no blank
  ASSERT_EQ(name32.size(), 32u);
  const struct {
    std::string line;
    bool taken;
    std::string name;
    std::string code;
  } cases[] = {
      {DiagLine(S("胃潰瘍"), "5319009"), true, S("胃潰瘍"), "5319009"},
      {DiagLine(S("・急性"), "8282   "), true, S("・急性"), "8282"},
      {DiagLine("ab", "\t 8282\t"), true, "ab", "8282"},
      {name32 + "X5319009", true, name32, "5319009"},
      {name32 + "X53190091234", true, name32, "5319009"},  // only bytes 34-40
      {"short name", true, "short", ""},                   // no code bytes at all
      {"abcd", true, "abcd", ""},                          // 4 bytes + line feed = 5
      {"abc", false, "", ""},
      {DiagLine("%comment", "5319009"), false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U(c.line));
    DiseaseEntry entry;
    ASSERT_EQ(DiseaseMaster::ParseLine(c.line, entry), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(entry.Name, c.name);
    EXPECT_EQ(entry.Code, c.code);
  }
}

class DiseaseMasterLoad : public ::testing::Test {
 protected:
  Status Load(const std::vector<std::string>& lines, std::string_view lastEnd = "\n") {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i)
      bytes += lines[i] + (i + 1 < lines.size() ? "\r\n" : std::string(lastEnd));
    test::WriteBytes(dir_ / "diag.ref", bytes);
    return master_.Load(dir_ / "diag.ref");
  }
  const std::string* Disease(std::string_view code) const { return master_.FindDiseaseByCode(code); }
  const std::string* Modifier(std::string_view code) const { return master_.FindModifierByCode(code); }

  test::TempDir dir_;
  DiseaseMaster master_;
};

TEST_F(DiseaseMasterLoad, NameCountEndsAtFirstShortCodeAfterRowZero) {
  // Row 0 has a 4-character code but the names run on: row 0 is never a modifier.
  std::vector<std::string> lines{"% diag.ref", DiagLine("name0", "9999")};
  for (int i = 1; i <= 9; ++i) lines.push_back(DiagLine("name" + std::to_string(i), "100000" + std::to_string(i)));
  lines.push_back(DiagLine("mod10", "8001"));
  lines.push_back(DiagLine("mod11", "2000011"));  // a 7-character code among the modifiers
  lines.push_back("% note between rows");
  lines.push_back(DiagLine("mod12", "8001"));     // duplicate: the first wins
  lines.push_back(DiagLine("mod13", "8003"));
  ASSERT_TRUE(Load(lines, ""));  // last line without a line end

  EXPECT_EQ(master_.Count(), 14);
  EXPECT_EQ(master_.NameCount(), 10);
  const struct {
    const char* code;
    const char* disease;   // nullptr: not found
    const char* modifier;  // nullptr: not found
  } cases[] = {
      {"9999", "name0", nullptr},       {"2000011", nullptr, "mod11"}, {"1000009", "name9", nullptr},
      {"8001", nullptr, "mod10"},       {"8003", nullptr, "mod13"},    {"100000", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string* disease = Disease(c.code);
    const std::string* modifier = Modifier(c.code);
    if (c.disease) {
      ASSERT_NE(disease, nullptr);
      EXPECT_EQ(*disease, c.disease);
    } else {
      EXPECT_EQ(disease, nullptr);
    }
    if (c.modifier) {
      ASSERT_NE(modifier, nullptr);
      EXPECT_EQ(*modifier, c.modifier);
    } else {
      EXPECT_EQ(modifier, nullptr);
    }
  }
}

TEST_F(DiseaseMasterLoad, WithoutModifiersEveryRowIsADisease) {
  ASSERT_TRUE(Load({DiagLine(S("胃潰瘍"), "5319009"), DiagLine(S("高血圧症"), "8833421"), "%"}));
  EXPECT_EQ(master_.Count(), 2);
  EXPECT_EQ(master_.NameCount(), 2);
  ASSERT_NE(Disease("8833421"), nullptr);
  EXPECT_EQ(U(*Disease("8833421")), "高血圧症");
  EXPECT_EQ(Modifier("8833421"), nullptr);
}

TEST_F(DiseaseMasterLoad, MissingFile) {
  EXPECT_FALSE(master_.Load(dir_ / "diag.ref"));
  EXPECT_EQ(master_.Count(), 0);
  EXPECT_EQ(Disease("5319009"), nullptr);
}

// A diag.ref built from the national disease-name and modifier masters: more
// rows than any fixed table of the past held.
TEST(MastersNationalData, DiagRefFromNationalMasters) {
  const auto folder = test::SharedData() / "national-masters-202406";
  if (!std::filesystem::exists(folder / "b.min.csv") || !std::filesystem::exists(folder / "z.min.csv"))
    GTEST_SKIP() << "national masters not found in " << folder;

  struct Row {
    std::string name;
    std::string code;
  };
  // CP932 comma-separated, no quoting; names are cut to the 32-byte field on a
  // character boundary so that the code stays at byte 34.
  auto readRows = [](const std::filesystem::path& file, std::size_t codeColumn, std::size_t nameColumn) {
    std::vector<Row> rows;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> columns(1);
      for (char c : line) {
        if (c == ',') columns.emplace_back();
        else columns.back() += c;
      }
      if (columns.size() <= std::max(codeColumn, nameColumn)) continue;
      std::string name = columns[nameColumn].substr(0, columns[nameColumn].find(' '));
      std::size_t cut = 0;
      while (cut < name.size()) {
        std::size_t len = IsSjisLeadByte(static_cast<unsigned char>(name[cut])) ? 2 : 1;
        if (cut + len > 32) break;
        cut += len;
      }
      rows.push_back({name.substr(0, cut), columns[codeColumn]});
    }
    return rows;
  };
  std::vector<Row> diseases = readRows(folder / "b.min.csv", 2, 5);
  std::vector<Row> modifiers = readRows(folder / "z.min.csv", 2, 6);
  ASSERT_GT(diseases.size(), 1u);
  ASSERT_FALSE(modifiers.empty());

  test::TempDir dir;
  {
    std::ofstream out(dir / "diag.ref", std::ios::binary);
    out << "% built from the national masters\n";
    for (const auto* rows : {&diseases, &modifiers})
      for (const auto& row : *rows) out << DiagLine(row.name, row.code) << "\r\n";
  }
  DiseaseMaster master;
  ASSERT_TRUE(master.Load(dir / "diag.ref"));
  EXPECT_EQ(static_cast<std::size_t>(master.Count()), diseases.size() + modifiers.size());
  EXPECT_GT(master.Count(), 24000);
  EXPECT_EQ(static_cast<std::size_t>(master.NameCount()), diseases.size());

  const std::string* lastModifier = master.FindModifierByCode(modifiers.back().code);
  ASSERT_NE(lastModifier, nullptr);
  EXPECT_EQ(*lastModifier, modifiers.back().name);
  for (std::size_t back = 1; back <= 3; ++back) {
    const Row& row = diseases[diseases.size() - back];
    const std::string* found = master.FindDiseaseByCode(row.code);
    ASSERT_NE(found, nullptr) << row.code;
    EXPECT_EQ(*found, row.name);
    EXPECT_EQ(master.FindModifierByCode(row.code), nullptr);
  }
}

class CommentMasterLoad : public ::testing::Test {
 protected:
  Status Load(std::string_view utf8) {
    test::WriteSjis(dir_ / "comment.yak", utf8);
    return master_.Load(dir_ / "comment.yak");
  }
  std::string Text(std::string_view code) const {
    const std::string* text = master_.FindCommentByCode(code);
    return text ? U(*text) : "<none>";
  }

  test::TempDir dir_;
  CommentMaster master_;
};

TEST_F(CommentMasterLoad, EveryLineTakesARow) {
  ASSERT_TRUE(Load("% コメントマスタ\r\n"
                   "算定日：,810000001\r\n"
                   "line without comma\n"
                   "部位：,820000002,extra\n"
                   "後の重複,810000001\n"
                   "text only,\n"
                   "最終行,830000003"));
  ASSERT_EQ(master_.Count(), 7);
  const auto& rows = master_.Rows();
  EXPECT_EQ(rows[0].Text, "");
  EXPECT_EQ(rows[0].Code, "");
  EXPECT_EQ(U(rows[1].Text), "算定日：");
  EXPECT_EQ(rows[1].Code, "810000001");  // CR removed
  EXPECT_EQ(rows[2].Text, "");
  EXPECT_EQ(rows[3].Code, "820000002");  // what follows the code is no part of it

  const struct {
    const char* code;
    const char* text;
  } cases[] = {
      {"810000001", "算定日："},       {"820000002,extra", "<none>"}, {"820000002", "部位："},
      {"830000003", "最終行"},         {"", "<none>"},                 {"81000000", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Text(c.code), c.text);
  }
}

TEST(CommentMasterParse, PatternAndEmbeddingPlacesAfterTheCode) {
  const struct {
    const char* name;
    std::string line;
    std::string code;
    std::int32_t pattern;
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
  } cases[] = {
      {"national row", S("退　院　令和　　年　　月　　日,840000513,40,7,2,10,2,13,2,0,0"), "840000513", 40,
       {{7, 2}, {10, 2}, {13, 2}}},
      {"pattern, unused pairs", S("腫瘍マーカー検査名；,830000015,30,0,0,0,0,0,0,0,0"), "830000015", 30, {}},
      {"pattern only", "T,830000015,30", "830000015", 30, {}},
      {"text and code", "T,840000001", "840000001", 0, {}},
      {"code before a comma", "T,840000001,", "840000001", 0, {}},
      {"word after the code", "T,840000001,extra", "840000001", 0, {}},
      {"position without width", "T,840000001,40,7", "840000001", 0, {}},
      {"letter among the places", "T,840000001,40,7,x", "840000001", 0, {}},
      {"pattern 0", "T,840000001,0,7,2", "840000001", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommentEntry entry;
    ASSERT_TRUE(CommentMaster::ParseLine(c.line, entry));
    EXPECT_EQ(entry.Code, c.code);
    EXPECT_EQ(entry.Pattern, c.pattern);
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    for (const CommentEmbedding& e : entry.Embeddings) places.emplace_back(e.Position, e.Width);
    EXPECT_EQ(places, c.places);
  }
}

TEST_F(CommentMasterLoad, NoRowLimit) {
  std::string file;
  for (int i = 0; i < 1500; ++i) file += "comment" + std::to_string(i) + "," + std::to_string(850000000 + i) + "\n";
  ASSERT_TRUE(Load(file));
  EXPECT_EQ(master_.Count(), 1500);
  EXPECT_EQ(Text("850001499"), "comment1499");
}

TEST_F(CommentMasterLoad, MissingFile) {
  EXPECT_FALSE(master_.Load(dir_ / "comment.yak"));
  EXPECT_EQ(master_.Count(), 0);
}

}  // namespace
}  // namespace quillet
