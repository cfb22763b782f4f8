// The drug-disease masters drdi.csv and drdisy.csv.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "masters/drug_disease.hpp"
#include "text/line_reader.hpp"
#include "test_support.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;
using Codes = std::array<std::int32_t, 13>;

TEST(DrugDiseaseSplitCommaText, Columns) {
  const struct {
    std::string line;
    std::vector<std::string> columns;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,c", {"a", "", "c"}},
      {"a,", {"a", ""}},
      {"", {}},
      {"   ", {}},
      {"  a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},  // a blank splits an unquoted text
      {"a\tb,c", {"a", "b", "c"}},
      {"\"x y\",\"p,q\",z", {"x y", "p,q", "z"}},
      {"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}},
      {"\"\",1", {"", "1"}},
      {"\"unclosed, rest", {"unclosed, rest"}},
      {S("\"ロキソニン 錠\",1234567"), {S("ロキソニン 錠"), "1234567"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommaText(c.line), c.columns);
  }
}

class DrugDiseaseLoad : public ::testing::Test {
 protected:
  // Writes raw CP932 bytes and loads them.
  Status LoadBytes(std::string_view bytes, DrugDiseaseTable::Key key) {
    test::WriteBytes(dir_ / "master.csv", bytes);
    return table_.Load(dir_ / "master.csv", key);
  }
  Status Load(std::string_view utf8, DrugDiseaseTable::Key key) { return LoadBytes(S(utf8), key); }

  test::TempDir dir_;
  DrugDiseaseTable table_;
};

TEST_F(DrugDiseaseLoad, DrugCodeFileRowsAndLookups) {
  ASSERT_TRUE(Load("620000001,アスピリン錠,1234567,2345678\r\n"
                   "620000002,ロキソニン錠,1111111,,3333333\r"  // a lone CR ends a line too
                   "\r\n"  // an empty line: an empty row that still counts
                   "620000003,ムコスタ錠,1,2,3,4,5,6,7,8,9,10,4444444,12,13,notread\n"
                   "620000001,later_duplicate,7777777\n"
                   "620000004,last_line_no_end,5555555",
                   DrugDiseaseTable::Key::DrugCode));
  ASSERT_EQ(table_.Count(), 6);
  const auto& rows = table_.Rows();

  EXPECT_EQ(rows[0].DrugCode, 620000001);
  EXPECT_EQ(U(rows[0].DrugName), "アスピリン錠");
  EXPECT_EQ(rows[0].DiseaseCodes, (Codes{1234567, 2345678}));
  // Two commas in a row leave slot 1 at 0 and move column 5 to slot 2.
  EXPECT_EQ(rows[1].DiseaseCodes, (Codes{1111111, 0, 3333333}));
  EXPECT_EQ(rows[2].DrugCode, 0);
  EXPECT_EQ(rows[2].DrugName, "");
  EXPECT_EQ(rows[2].DiseaseCodes, Codes{});
  // Column 13 is the first contraindication; columns after 15 are not read.
  EXPECT_EQ(rows[3].DiseaseCodes, (Codes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4444444, 12, 13}));

  const struct {
    const char* code;
    int row;  // -1: not found
  } lookups[] = {
      {"620000001", 0}, {"620000002", 1}, {"620000003", 3}, {"620000004", 5},
      {"620000009", -1}, {"abc", -1},     {"", -1},         {"62000000x", -1},
  };
  for (const auto& c : lookups) {
    SCOPED_TRACE(c.code);
    const DrugDiseaseEntry* found = table_.FindDrugDiseaseByCode(c.code);
    if (c.row < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, &rows[c.row]);
    }
  }
}

TEST_F(DrugDiseaseLoad, RowWithABadIntegerIsSkippedAndNamed) {
  const struct {
    const char* file;
    DrugDiseaseTable::Key key;
    std::int64_t line;
    const char* message;
  } cases[] = {
      {"コード,薬品名,病名1\n620000001,a,1234567\n", DrugDiseaseTable::Key::DrugCode, 1,
       "'コード' は有効な整数値ではありません"},
      {"620000001,a,1234567\r,empty code,1234567\n", DrugDiseaseTable::Key::DrugCode, 2,
       "'' は有効な整数値ではありません"},
      {"620000002,name,12x\n620000001,a,1234567\n", DrugDiseaseTable::Key::DrugCode, 1,
       "'12x' は有効な整数値ではありません"},
      // An unquoted blank splits the name; its second half is read as a code.
      {"ロキソニン 錠,1234567\n\"アムロ\",1234567\n", DrugDiseaseTable::Key::DrugName, 1,
       "'錠' は有効な整数値ではありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(Load(c.file, c.key));
    ASSERT_EQ(table_.BadValues().size(), 1u);
    EXPECT_EQ(table_.BadValues()[0].Line, c.line);
    EXPECT_EQ(U(table_.BadValues()[0].Text), c.message);
    // The good row around it loads.
    ASSERT_EQ(table_.Count(), 1);
    EXPECT_EQ(table_.Rows()[0].DiseaseCodes[0], 1234567);
  }
}

TEST_F(DrugDiseaseLoad, NameFileQuotedNames) {
  ASSERT_TRUE(Load("\"ロキソニン 錠60mg\",1234567,,2345678\n"
                   "\"配合錠A,B\",7654321\n"
                   "ムコスタ錠,1,2,3,4,5,6,7,8,9,10,11,12,13,x\n",
                   DrugDiseaseTable::Key::DrugName));
  ASSERT_EQ(table_.Count(), 3);
  const auto& rows = table_.Rows();
  EXPECT_EQ(U(rows[0].DrugName), "ロキソニン 錠60mg");
  EXPECT_EQ(rows[0].DiseaseCodes, (Codes{1234567, 0, 2345678}));
  EXPECT_EQ(rows[0].DrugCode, 0);
  EXPECT_EQ(U(rows[1].DrugName), "配合錠A,B");
  EXPECT_EQ(rows[1].DiseaseCodes, (Codes{7654321}));
  EXPECT_EQ(rows[2].DiseaseCodes, (Codes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(table_.FindDrugDiseaseByNameIn(S("Rp1 ロキソニン 錠60mg 3T")), &rows[0]);
  EXPECT_EQ(table_.FindDrugDiseaseByNameIn(S("配合錠A,B 2錠")), &rows[1]);
}

TEST_F(DrugDiseaseLoad, MissingFile) {
  EXPECT_FALSE(table_.Load(dir_ / "absent.csv", DrugDiseaseTable::Key::DrugName));
  EXPECT_EQ(table_.Count(), 0);
  EXPECT_EQ(table_.FindDrugDiseaseByNameIn("anything"), nullptr);
  EXPECT_EQ(table_.FindDrugDiseaseByCode("0"), nullptr);
}

// One line of 32 MiB once took gigabytes to split into columns: a line longer
// than the readers' one limit ends the load with its line named, for both
// tables, and leaves no half table.
TEST_F(DrugDiseaseLoad, ALineBeyondTheLineLimitIsAnErrorNamingItsLine) {
  const std::string tooLong(LineReader::kMaxLineBytes + 1, ',');
  for (const auto key : {DrugDiseaseTable::Key::DrugCode, DrugDiseaseTable::Key::DrugName}) {
    const Status loaded = LoadBytes("620000001,a,1234567\r\n" + tooLong + "\r\n620000002,b,1\r\n", key);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Error().Line, 2);
    EXPECT_NE(U(Describe(loaded.Error())).find("master.csv"), std::string::npos) << U(Describe(loaded.Error()));
    EXPECT_EQ(table_.Count(), 0);
  }
  // At the limit the line is read (and its bad code told).
  EXPECT_TRUE(LoadBytes("620000001,a,1234567\r\n" + std::string(LineReader::kMaxLineBytes, 'x') + "\r\n",
                        DrugDiseaseTable::Key::DrugCode));
  EXPECT_EQ(table_.Count(), 1);
  EXPECT_EQ(table_.BadValues().size(), 1u);
}

class DrugDiseaseNameIn : public DrugDiseaseLoad {
 protected:
  void SetUp() override {
    // "Aイ" is 41 83 43: inside "アイ" (83 41 83 43) its bytes straddle a character.
    ASSERT_TRUE(Load("錠剤B,1\n"
                     "\n"
                     "薬A,2\n"
                     "ロキソ錠X,3\n"
                     "ロキソ,4\n"
                     "Aイ,5\n",
                     DrugDiseaseTable::Key::DrugName));
    ASSERT_EQ(table_.Count(), 6);
  }

  // The first row in file order whose non-empty name occurs, character-aware.
  const DrugDiseaseEntry* LinearScan(std::string_view text) const {
    for (const auto& row : table_.Rows())
      if (!row.DrugName.empty() && ContainsChars(text, row.DrugName)) return &row;
    return nullptr;
  }
};

TEST_F(DrugDiseaseNameIn, FirstRowInFileOrderOnCharacterBoundaries) {
  const struct {
    const char* text;
    int row;  // -1: not found
  } cases[] = {
      {"薬A 錠剤B", 0},            // row 0 wins though row 2 stands earlier in the text
      {"ロキソプロフェン", 4},     // row 3 shares the first character but does not match
      {"ロキソ錠X", 3},
      {"アイ", -1},                // "Aイ" occurs only straddling a character
      {"xAイ", 5},
      {"", -1},
      {"関係のない処方", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DrugDiseaseEntry* found = table_.FindDrugDiseaseByNameIn(S(c.text));
    if (c.row < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, &table_.Rows()[c.row]);
    }
  }
}

TEST_F(DrugDiseaseNameIn, AgreesWithLinearCharacterScan) {
  const std::string texts[] = {
      S("薬A 錠剤B"), S("アイ"), S("ロキソ"), S("xロキソ錠X薬A"), S("ア") + "\x83",
      S("イ薬"),      "",        "A",         S("ソAイ"),
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(U(text));
    EXPECT_EQ(table_.FindDrugDiseaseByNameIn(text), LinearScan(text));
  }
}

TEST_F(DrugDiseaseLoad, NameCutAfterLeadByteMatchesLikeALinearScan) {
  // A one-byte name that is only a lead byte matches the first byte of a character.
  ASSERT_TRUE(LoadBytes(S("ウ,1\n") + "\x83,2\n", DrugDiseaseTable::Key::DrugName));
  EXPECT_EQ(table_.FindDrugDiseaseByNameIn(S("アウ")), &table_.Rows()[0]);
  EXPECT_EQ(table_.FindDrugDiseaseByNameIn(S("ア")), &table_.Rows()[1]);
  EXPECT_EQ(table_.FindDrugDiseaseByNameIn(S("A")), nullptr);
}

}  // namespace
}  // namespace quillet
