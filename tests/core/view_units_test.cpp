#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "view/half_width.hpp"
#include "view/unit_names.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;

struct UnitCase {
  int code;
  const char* bytes;  // exact CP932
};

// Several codes from each block, with the width of every character pinned down:
// full-width kanji and katakana, half-width katakana, full-width and ASCII Latin.
// (Adjacent literals keep a hex escape from swallowing the following letter.)
const UnitCase kUnitCases[] = {
    {1, "\x95\xaa"},                                  // 分
    {9, "\x83\x5a\x83\x62\x83\x67"},                  // セット (full-width)
    {12, "\x95\xfb\x8c\xfc"},                         // 方向
    {13, "\xc4\xdb\xb0\xc1"},                         // ﾄﾛｰﾁ (half-width)
    {16, "\x8f\xf9"},                                 // 錠
    {20, "\x91\xdc"},                                 // 袋
    {21, "\x95\x72" "(" "\x91\xdc" ")"},              // 瓶(袋), ASCII parentheses
    {26, "\xb6\xde\xd7\xbd\x93\x9b"},                 // ｶﾞﾗｽ筒
    {29, "\x96\x9c\x92\x50\x88\xca"},                 // 万単位
    {32, "\x82\x8d\x82\x87"},                         // ｍｇ (full-width)
    {36, "\x82\x8d\x82\x6b"},                         // ｍＬ
    {38, "mLV"},                                      // ASCII
    {41, "\x82\x83\x82\x8d\x82\x51"},                 // ｃｍ２
    {43, "\x83\xca" "Ci"},                            // μCi, Greek mu
    {45, "\x83\xca\x82\x87"},                         // μｇ
    {46, "\x8a\xc7" "(" "\x95\x72" ")"},              // 管(瓶)
    {48, "GBq"},
    {52, "\x8d\x91\x8d\xdb\x92\x50\x88\xca"},         // 国際単位
    {58, "mL(g)"},
    {59, "\xcc\xde\xd8\xbd\xc0"},                     // ﾌﾞﾘｽﾀ
    {60, "\xbc\xb0\xc4"},                             // ｼｰﾄ
};

TEST(UnitNameTest, CodesMapToExactBytes) {
  for (const auto& c : kUnitCases) EXPECT_EQ(UnitName(c.code), c.bytes) << "code " << c.code << " " << U(UnitName(c.code));
}

TEST(UnitNameTest, EveryCodeInRangeHasAName) {
  for (int code = 1; code <= 60; ++code) EXPECT_FALSE(UnitName(code).empty()) << "code " << code;
}

TEST(UnitNameTest, CodesOutsideRangeAreEmpty) {
  for (int code : {0, 61, -1, 100, 999}) EXPECT_EQ(UnitName(code), "") << "code " << code;
}

struct HalfWidthCase {
  const char* name;
  std::string input;  // CP932
  std::string expected;
};

TEST(HalfWidthTest, ConvertsFullWidthForms) {
  const HalfWidthCase cases[] = {
      {"digits", S("１２３４"), "1234"},
      {"letters", S("ＡＢｙｚ"), "AByz"},
      {"punctuation", S("（＋－）／％"), "(+-)/%"},
      {"ideographic space", S("Ａ　Ｂ"), "A B"},
      {"plain katakana", S("アイウヲン"), "\xb1\xb2\xb3\xa6\xdd"},
      {"small katakana", S("ァッャ"), "\xa7\xaf\xac"},
      {"voiced and semi-voiced", S("ガパヴ"), "\xb6\xde\xca\xdf\xb3\xde"},
      {"marks", S("ー。「」、・"), "\xb0\xa1\xa2\xa3\xa4\xa5"},
      {"mixed with kanji", S("右１"), S("右") + "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToHalfWidth(c.input), c.expected) << c.name;
}

// Chart numbers typed with the input method on: only the ASCII forms change.
TEST(HalfWidthTest, FullWidthToAsciiKeepsKanaAndKanji) {
  const HalfWidthCase cases[] = {
      {"digits", S("１００６"), "1006"},
      {"letter and digits", S("Ａ００１"), "A001"},
      {"mixed widths", S("A０0１"), "A001"},
      {"hyphen and space", S("１２－３　"), "12-3 "},
      {"katakana stays full-width", S("アガ１"), S("アガ") + "1"},
      {"half-width katakana stays", "\xb1" + S("２"), "\xb1" "2"},
      {"kanji stays", S("右１"), S("右") + "1"},
      {"trail byte 60 after another lead", S("奄") + "`", S("奄") + "`"},
      {"lone lead byte", "1\x82", "1\x82"},
      {"ascii", "1006x", "1006x"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullWidthToAscii(c.input), c.expected) << c.name;
}

TEST(HalfWidthTest, EightBytesOfDigitsBecomeFourAscii) {
  const std::string out = ToHalfWidth(S("０９１２"));
  EXPECT_EQ(out.size(), 4u);
  EXPECT_EQ(out, "0912");
}

TEST(HalfWidthTest, LeavesOtherTextUnchanged) {
  const std::string unchanged[] = {
      "",
      "abc 123",
      S("部位"),
      S("あいう"),        // hiragana has no half-width form
      S("ヶヰ"),          // katakana without a half-width form
      S("ｶﾞｰｾﾞ"),         // already half-width
      S("奄") + "`",      // trail byte 82 followed by 60 is not Ａ
      "\x82",             // lone lead byte at the end
  };
  for (const auto& text : unchanged) EXPECT_EQ(ToHalfWidth(text), text) << U(text);
}

}  // namespace
}  // namespace quillet
