// The drug master yak.csv: column parsing, loading and lookups.
#include <gtest/gtest.h>

#include <string>

#include "masters/drug_master.hpp"
#include "test_support.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;

struct DrugLineCase {
  const char* line;  // UTF-8, converted to CP932
  bool taken;
  const char* name;
  const char* code;
  double numeric;
  int unit;
  int generic;
};

TEST(DrugMasterParseLine, Columns) {
  const DrugLineCase cases[] = {
      {"ロキソニン錠,x12.5,620000001,21,1", true, "ロキソニン錠", "620000001", 12.5, 21, 1},
      {"integer value,x7,620000002,33", true, "integer value", "620000002", 7, 33, 0},
      {"empty number,,620000003,21,2", true, "empty number", "620000003", 0, 21, 2},
      {"marker only,x,620000004,5", true, "marker only", "620000004", 0, 5, 0},
      // A two-byte leading character is passed over whole.
      {"wide marker,＊3,620000005,1", true, "wide marker", "620000005", 3, 1, 0},
      // Column 4 not taken: nothing after it is read, and nothing fails.
      {"empty unit,x1,620000006,,1", true, "empty unit", "620000006", 1, 0, 0},
      {"letter unit,x1,620000007,a5,1", true, "letter unit", "620000007", 1, 0, 0},
      {"no unit,x1,620000008", true, "no unit", "620000008", 1, 0, 0},
      {"letter generic,x1,620000009,21,x", true, "letter generic", "620000009", 1, 21, 0},
      // An empty code keeps the later columns in their places.
      {"empty code row,x1,,21,1", true, "empty code row", "", 1, 21, 1},
      {"no code column,x2.5", true, "no code column", "", 2.5, 0, 0},
      // 15 bytes is long enough; 14 is passed over even with commas.
      {"ab,x1,12345,216", true, "ab", "12345", 1, 216, 0},
      {"ab,x1,12345,21", false, "", "", 0, 0, 0},
      {"no comma in this line at all", false, "", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DrugEntry entry;
    const Result<bool> taken = DrugMaster::ParseLine(S(c.line), entry);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken.Value(), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(U(entry.Name), c.name);
    EXPECT_EQ(U(entry.Code), c.code);
    EXPECT_DOUBLE_EQ(entry.NumericValue, c.numeric);
    EXPECT_EQ(entry.UnitCode, c.unit);
    EXPECT_EQ(entry.GenericCategory, c.generic);
  }
}

TEST(DrugMasterParseLine, ABadNumberIsTheErrorAtItsColumn) {
  const struct {
    const char* line;
    std::int32_t column;
    const char* message;
  } cases[] = {
      {"bad number,xabc,620000001,21", 2, "'abc' は有効な整数値ではありません"},
      {"bad decimal,x1.2.3,620000001,21", 2, "'1.2.3' は有効な浮動小数点値ではありません"},
      {"bad unit,x1,620000001,21a,1", 4, "'21a' は有効な整数値ではありません"},
      // Column 5 is the rest of the line, so a further column is part of it.
      {"extra column,x1,620000001,21,1,x", 5, "'1,x' は有効な整数値ではありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DrugEntry entry;
    const Result<bool> taken = DrugMaster::ParseLine(S(c.line), entry, {"yak.csv", 7});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.Error().File, "yak.csv");
    EXPECT_EQ(taken.Error().Line, 7);
    EXPECT_EQ(taken.Error().Field, c.column);
    EXPECT_EQ(U(taken.Error().Text), c.message);
  }
}

class DrugMasterLoad : public ::testing::Test {
 protected:
  // Loads yak.csv written from UTF-8 text.
  Status Load(std::string_view utf8) {
    test::WriteSjis(dir_ / "yak.csv", utf8);
    return master_.Load(dir_ / "yak.csv");
  }

  test::TempDir dir_;
  DrugMaster master_;
};

TEST_F(DrugMasterLoad, LooksUpEveryRowFirstMatchWinning) {
  const std::string longName(140, 'N');  // longer than any fixed read buffer
  ASSERT_TRUE(Load("アスピリン錠,x1,620000001,21,1\r\n"
                   "short,x1\r\n"  // passed over
                   "アスピリン錠,x2,620000002,21,2\r\n"
                   "duplicate code,x3,620000001,33\n"
                   "empty code row,x4,,21,1\n" +
                   longName + ",x5,620000005,21,2\n"
                   "last row no end,x6,620000006,21,1"));
  ASSERT_EQ(master_.Count(), 6);

  const struct {
    const char* code;
    int row;  // -1: not found
  } byCode[] = {
      {"620000001", 0}, {"620000002", 1}, {"620000005", 4},
      {"620000006", 5},  // the last row, without a line end
      {"", -1},         {"62000000", -1}, {"620000007", -1},
  };
  for (const auto& c : byCode) {
    SCOPED_TRACE(c.code);
    const DrugEntry* found = master_.FindDrugByCode(c.code);
    if (c.row < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      EXPECT_EQ(found, &master_.Rows()[c.row]);
    }
  }

  EXPECT_EQ(master_.FindDrugByName(S("アスピリン錠")), &master_.Rows()[0]);
  EXPECT_EQ(master_.FindDrugByName("last row no end"), &master_.Rows()[5]);
  EXPECT_EQ(master_.FindDrugByName(S("アスピリン")), nullptr);
  const DrugEntry* longRow = master_.FindDrugByName(longName);
  ASSERT_NE(longRow, nullptr);
  EXPECT_EQ(longRow->Code, "620000005");
  EXPECT_EQ(longRow->GenericCategory, 2);
}

TEST_F(DrugMasterLoad, RowWithABadNumberIsSkippedAndNamed) {
  ASSERT_TRUE(Load("first drug,x1,620000001,21,1\n"
                   "broken number,xabc,620000002,21\n"
                   "after it,x1,620000003,21\r"
                   "bad unit,x1,620000004,2x\n"));
  ASSERT_EQ(master_.Count(), 2);
  EXPECT_NE(master_.FindDrugByCode("620000001"), nullptr);
  EXPECT_EQ(master_.FindDrugByCode("620000002"), nullptr);
  EXPECT_NE(master_.FindDrugByCode("620000003"), nullptr);
  ASSERT_EQ(master_.BadValues().size(), 2u);
  EXPECT_EQ(master_.BadValues()[0].Line, 2);
  EXPECT_EQ(U(master_.BadValues()[0].Text), "'abc' は有効な整数値ではありません");
  EXPECT_EQ(master_.BadValues()[0].File, SjisPathName(dir_ / "yak.csv"));
  EXPECT_EQ(master_.BadValues()[1].Line, 4);
  // A reload starts afresh.
  ASSERT_TRUE(Load("first drug,x1,620000001,21,1\n"));
  EXPECT_TRUE(master_.BadValues().empty());
}

// A name to be viewed comes from the master's own rows only: a copy of a row
// gives none, and neither does a master that no longer holds the row's text.
TEST_F(DrugMasterLoad, NameOfViewsOnlyTheMastersOwnRows) {
  ASSERT_TRUE(Load("first drug,x1,620000001,21,1\nsecond drug,x1,620000003,21,1\n"));
  const DrugEntry* row = master_.FindDrugByCode("620000003");
  ASSERT_NE(row, nullptr);
  const MasterText name = master_.NameOf(*row);
  ASSERT_TRUE(name);
  EXPECT_EQ(&*name, &row->Name);
  EXPECT_EQ(*name, "second drug");
  const DrugEntry copy = *row;
  EXPECT_FALSE(master_.NameOf(copy));
  DrugMaster other;
  EXPECT_FALSE(other.NameOf(*row));
}

// Codes are texts: leading zeros, letters and long digit runs all count byte for byte.
TEST_F(DrugMasterLoad, CodesAreComparedAsTexts) {
  // Names long enough that no row is passed over as too short.
  ASSERT_TRUE(Load("drug name a,x1,12,21,1\n"
                   "drug name b,x1,012,21,2\n"
                   "drug name c,x1,A12,21,3\n"
                   "drug name d,x1,123456789012345678,21,1\n"
                   "drug name e,x1,12345678901234567,21,2\n"
                   "drug name f,x1,012,21,0\n"));
  const struct {
    const char* code;
    int row;
  } byCode[] = {{"12", 0},  {"012", 1}, {"0012", -1}, {"A12", 2}, {"a12", -1}, {"123456789012345678", 3},
                {"12345678901234567", 4}, {"2345678901234567", -1}, {"1", -1}};
  for (const auto& c : byCode) {
    SCOPED_TRACE(c.code);
    const DrugEntry* found = master_.FindDrugByCode(c.code);
    EXPECT_EQ(found, c.row < 0 ? nullptr : &master_.Rows()[static_cast<std::size_t>(c.row)]);
    // The category lookup agrees with the row found.
    std::int32_t category = -1;
    EXPECT_EQ(master_.FindGenericCategory(c.code, category), found != nullptr);
    if (found) {
      EXPECT_EQ(category, found->GenericCategory);
    }
  }
  // Many codes: every one found at its own row after the table has grown.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "drug name,x1," + std::to_string(610000000 + i * 7) + ",21\n";
  ASSERT_TRUE(Load(many));
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(master_.FindDrugByCode(std::to_string(610000000 + i * 7)), &master_.Rows()[static_cast<std::size_t>(i)]);
  EXPECT_EQ(master_.FindDrugByCode("610000001"), nullptr);
}

TEST_F(DrugMasterLoad, MissingFileAndReloadStartsAfresh) {
  ASSERT_TRUE(Load("old drug name,x1,620000001,21\n"));
  EXPECT_FALSE(master_.Load(dir_ / "absent.csv"));
  EXPECT_EQ(master_.Count(), 0);
  EXPECT_EQ(master_.FindDrugByCode("620000001"), nullptr);
}

}  // namespace
}  // namespace quillet
