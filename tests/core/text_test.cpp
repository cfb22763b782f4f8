// The CP932 text layer: conversion, character-aware search, line reading, numbers.
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;

TEST(Cp932, UsesMicrosoftsTableNotPlainShiftJis) {
  // Plain Shift-JIS decodes these four bytes pairs to 〜 − ‖ ¬ and rejects the
  // NEC and IBM extensions; Windows files mean the characters below.
  EXPECT_EQ(ToUtf8("\x81\x60"), "～");
  EXPECT_EQ(ToUtf8("\x81\x7C"), "－");
  EXPECT_EQ(ToUtf8("\x81\x61"), "∥");
  EXPECT_EQ(ToUtf8("\x81\xCA"), "￢");
  for (const char* text : {"～", "①", "㈱", "髙", "ﾚｺ", "山田　太郎", "abc"}) {
    EXPECT_EQ(ToUtf8(ToSjis(text)), text) << text;
  }
  EXPECT_EQ(ToSjis("①"), "\x87\x40");
  EXPECT_EQ(ToSjis("髙"), "\xFB\xFC");
}

TEST(Cp932, InvalidBytesAndUnmappableCharactersAreReplaced) {
  EXPECT_EQ(ToUtf8("a\x81"), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToSjis("a😀b"), "a?b");
}

TEST(Cp932, FindCharsNeverMatchesFromASecondByte) {
  // ソ is 83 5C: its second byte is a backslash; 表 is 95 5C.
  std::string text = S("ソ表\\");
  EXPECT_EQ(FindChars(text, "\\"), 4u);
  // "\x5C\x95" straddles ソ's second byte and 表's first byte.
  EXPECT_EQ(FindChars(text, "\x5C\x95"), std::string::npos);
  EXPECT_EQ(FindChars(S("あいう注記"), S("注記")), 6u);
  // 81 40 (ideographic space) inside 〇 + @ must not be found across characters.
  EXPECT_EQ(FindChars("\x88\x81\x40", "\x81\x40"), std::string::npos);
  EXPECT_TRUE(ContainsChars(S("本日　注記あり"), S("注記")));
}

TEST(LineReader, ReadsWholeLinesWithPositionsAndTrueNumbers) {
  test::TempDir dir;
  std::string longLine(200, 'x');
  test::WriteBytes(dir / "f.txt", "ab\r\n" + longLine + "\r\n\r\nmid\rdle\nlast");
  LineReader reader;
  ASSERT_TRUE(reader.Open(dir / "f.txt"));
  struct Expected {
    std::string text;
    std::int64_t position;
  };
  // A lone CR ends a line as LF and CR LF do.
  std::vector<Expected> expected = {{"ab", 0}, {longLine, 4}, {"", 206}, {"mid", 208}, {"dle", 212}, {"last", 216}};
  TextLine line;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(reader.ReadLine(line)) << i;
    EXPECT_EQ(line.Text, expected[i].text);
    EXPECT_EQ(line.Position, expected[i].position);
    EXPECT_EQ(line.Number, static_cast<int>(i) + 1);
  }
  EXPECT_FALSE(reader.ReadLine(line));
  // Back to a remembered line.
  reader.Seek(4, 2);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line.Text, longLine);
  EXPECT_EQ(line.Number, 2);
  EXPECT_EQ(reader.Tell(), 206);
}

TEST(LineReader, EmptyAndMissingFiles) {
  test::TempDir dir;
  test::WriteBytes(dir / "empty.txt", "");
  LineReader reader;
  TextLine line;
  ASSERT_TRUE(reader.Open(dir / "empty.txt"));
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.Open(dir / "missing.txt"));
  EXPECT_FALSE(reader.Open(dir.path()));
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(Numbers, StrictConversionNamesTheText) {
  EXPECT_EQ(StrToInt("42"), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  EXPECT_EQ(StrToInt("0061"), 61);
  for (const char* bad : {"abc", "", "1a", "12 ", " ", "99999999999"}) {
    try {
      StrToInt(bad);
      ADD_FAILURE() << "no error for '" << bad << "'";
    } catch (const ConversionError& e) {
      EXPECT_EQ(U(e.what()), std::string("'") + bad + "' は有効な整数値ではありません");
    }
  }
  EXPECT_DOUBLE_EQ(StrToFloat("12.5"), 12.5);
  EXPECT_DOUBLE_EQ(StrToFloat("7"), 7.0);
  EXPECT_THROW(StrToFloat("1.2.3"), ConversionError);
  EXPECT_THROW(StrToFloat("."), ConversionError);
}

TEST(Numbers, LenientConversionTakesLeadingDigits) {
  EXPECT_EQ(LeadingDigitsToInt("10"), 10);
  EXPECT_EQ(LeadingDigitsToInt("0x"), 0);
  EXPECT_EQ(LeadingDigitsToInt("1a2"), 1);
  EXPECT_EQ(LeadingDigitsToInt(""), 0);
  EXPECT_EQ(LeadingDigitsToInt("ab"), 0);
}

}  // namespace
}  // namespace quillet
