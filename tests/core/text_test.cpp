// The CP932 text layer: conversion, character-aware search, line reading, numbers.
#include <gtest/gtest.h>

#include <optional>

#include "test_support.hpp"
#include "text/cp932.hpp"
#include "text/encoding.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;
using test::TempDir;
using test::WriteBytes;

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

// These tables run on Linux (glibc iconv) and on Windows (code page 932) alike:
// both systems must give the same bytes.
TEST(Cp932, InvalidCp932BytesBecomeOneReplacementCharacterEach) {
  struct Case {
    const char* sjis;
    const char* utf8;
  };
  const Case cases[] = {
      {"a\x81", "a\uFFFD"},                // a lead byte at the end
      {"\x85\x40z", "\uFFFDz"},             // an undefined pair goes whole
      {"\xEB\x40\x82\xA0", "\uFFFDあ"},
      // Bytes that code page 932 fills with U+0080 and private-use characters.
      {"\x80|\xA0|\xFD|\xFE|\xFF", "\uFFFD|\uFFFD|\uFFFD|\uFFFD|\uFFFD"},
      // The user-defined area decodes to private use on both systems.
      {"\xF0\x40", "\uE000"},
      {"\xB1\xDD", "ｱﾝ"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(c.sjis), c.utf8) << c.utf8;
}

TEST(Cp932, UnmappableAndBrokenUtf8BecomesOneQuestionMarkEach) {
  struct Case {
    const char* utf8;
    const char* sjis;
  };
  const Case cases[] = {
      {"a😀b", "a?b"},
      {"aàb", "a?b"},  // no best-fit "a"
      // A broken sequence loses its valid start only: the byte after it is kept.
      {"a\xC3z", "a?z"},
      {"\xE3\x81z", "?z"},
      {"\xE3\x81\xE3\x81\x82", "?\x82\xA0"},
      {"\x80\xBFx", "??x"},                     // stray continuation bytes
      {"\xC0\xAFx", "??x"},                     // overlong "/"
      {"\xED\xA0\x80x", "???x"},               // a surrogate
      {"\xF4\x90\x80\x80x", "????x"},         // past U+10FFFF
      {"\xFFx\xC3", "?x?"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToSjis(c.utf8), c.sjis) << c.utf8;
}

TEST(Cp932, OneWayMappingsAreTheSameOnEverySystem) {
  struct Case {
    const char* utf8;
    const char* sjis;
  };
  const Case cases[] = {
      // The JIS mapping's code points (Linux, macOS) go to the same JIS characters.
      {"〜", "\x81\x60"},
      {"‖", "\x81\x61"},
      {"−", "\x81\x7C"},
      {"—", "\x81\x5C"},
      {"¢", "\x81\x91"},
      {"£", "\x81\x92"},
      {"¬", "\x81\xCA"},
      // Microsoft's own code points for them.
      {"～∥－―￠￡￢", "\x81\x60\x81\x61\x81\x7C\x81\x5C\x81\x91\x81\x92\x81\xCA"},
      // Nothing non-ASCII becomes ASCII: ¥ would be a backslash, a path separator.
      {"C:¥a‾b", "C:?a?b"},
      {"￥＼", "\x81\x8F\x81\x5F"},
      // Characters held twice: the JIS X 0208 code first, then the IBM extension.
      {"≒∵ⅰ￤", "\x81\xE0\x81\xE6\xFA\x40\xFA\x55"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToSjis(c.utf8), c.sjis) << c.utf8;
  // The way back gives Microsoft's code points.
  EXPECT_EQ(ToUtf8(ToSjis("〜‖−—¢£¬")), "～∥－―￠￡￢");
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

// What a file's first bytes look like. CP932 Japanese decodes as UTF-8 almost
// never; UTF-8 Japanese decodes as CP932 often, so only the UTF-8 test tells.
// A text cut before conversion keeps what a cut after it would: the same
// first characters, each as ToUtf8 reads it (a lead byte without its trail
// byte is one character, and so is an undefined pair).
TEST(Cp932, FirstCharsCutsWhereTheConvertedTextWouldBeCut) {
  auto codePoints = [](const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
  };
  const std::string cases[] = {
      "abc",
      "\x8e\x52\x8e\x52x\x8e\x52",  // 山山x山
      "\x8e,\x8e\x52",            // a lead byte before a comma
      "a\x8e",                     // a lead byte at the end
      "\xff\xfd\xa0\x80\x85\x40",    // bytes CP932 leaves undefined, a half-width kana
      "\xf0\x40\xf9\xfc",            // user-defined and undefined pairs
  };
  for (const std::string& text : cases) {
    const std::string whole = ToUtf8(text);
    for (std::size_t n = 0; n <= text.size() + 1; ++n) {
      SCOPED_TRACE(testing::Message() << "case " << &text - cases << ", " << n << " characters");
      const std::string_view kept = FirstChars(text, n);
      EXPECT_EQ(kept, std::string_view(text).substr(0, kept.size()));
      const std::string cut = ToUtf8(kept);
      EXPECT_EQ(codePoints(cut), std::min(n, codePoints(whole)));
      EXPECT_EQ(cut, whole.substr(0, cut.size()));
    }
  }
}

TEST(Encoding, TellsCp932FromUtf8AndUtf16) {
  const std::string japanese = "RE,1,1112,202610,山田　太郎,1,19600101,\r\n";
  std::u16string wide = u"RE,1,1112";
  std::string utf16le;
  for (const char16_t c : wide) utf16le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding expected;
  } cases[] = {
      {"CP932 Japanese", ToSjis(japanese), TextEncoding::Cp932},
      {"ASCII only", "IR,1,13,1,1234567,,clinic,202610,00,\r\n", TextEncoding::Cp932},
      {"empty", "", TextEncoding::Cp932},
      {"UTF-8 Japanese", japanese, TextEncoding::Utf8},
      {"UTF-8 cut inside its last character", japanese + std::string("\xE5\xB1"), TextEncoding::Utf8},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBFIR,1", TextEncoding::Utf8},
      {"UTF-8 byte-order mark before UTF-8 Japanese", "\xEF\xBB\xBF" + japanese, TextEncoding::Utf8},
      {"UTF-8 byte-order mark before CP932 Japanese", "\xEF\xBB\xBF" + ToSjis(japanese),
       TextEncoding::Cp932AfterUtf8Mark},
      {"UTF-8 byte-order mark before CP932 half-width katakana", "\xEF\xBB\xBFRE,\xB1\xB2,\r\n",
       TextEncoding::Cp932AfterUtf8Mark},
      // Half-width katakana pairs such as C3 A9 are valid two-byte UTF-8.
      {"CP932 half-width katakana", "RE,\xC3\xA9\xBD\xC4,\r\n", TextEncoding::Cp932},
      {"CP932 with one UTF-8-looking pair", ToSjis("カルテ") + "\xC3\xA9", TextEncoding::Cp932},
      {"UTF-16 little-endian", utf16le, TextEncoding::Utf16},
      {"UTF-16 byte-order mark", "\xFF\xFE" + utf16le, TextEncoding::Utf16},
      {"a file of zeros is no UTF-16", std::string(64, '\0'), TextEncoding::Cp932},
  };
  for (const auto& c : cases) EXPECT_EQ(GuessEncoding(c.bytes), c.expected) << c.name;

  TempDir dir;
  WriteBytes(dir / "utf8.uke", japanese);
  const Status status = ExpectCp932Text(dir / "utf8.uke");
  ASSERT_FALSE(status);
  EXPECT_EQ(U(Describe(status.Error())).find((dir / "utf8.uke").string()), 0u);
  EXPECT_NE(U(status.Error().Text).find("UTF-8"), std::string::npos);
  EXPECT_TRUE(ExpectCp932Text(dir / "missing.uke"));  // its reader says why
  // The mark before CP932 text is named as what it is, not as UTF-8 text.
  WriteBytes(dir / "marked.uke", "\xEF\xBB\xBF" + ToSjis(japanese));
  const Status marked = ExpectCp932Text(dir / "marked.uke");
  ASSERT_FALSE(marked);
  EXPECT_EQ(U(Describe(marked.Error())).find((dir / "marked.uke").string()), 0u);
  EXPECT_NE(U(marked.Error().Text).find("BOM"), std::string::npos) << U(marked.Error().Text);
  EXPECT_EQ(U(marked.Error().Text).find("UTF-8 で書かれた"), std::string::npos) << U(marked.Error().Text);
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

TEST(Numbers, IntegersWithASignAndTheErrorThatNamesTheText) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;  // none: no integer
  } cases[] = {
      {"42", 42}, {"-7", -7}, {"+5", 5}, {"0061", 61}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"abc", {}}, {"", {}}, {"1a", {}}, {"12 ", {}}, {" ", {}}, {"-", {}}, {"99999999999", {}}, {"2147483648", {}},
  };
  const Place at{"drdi.csv", 3, 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadInt(c.text), c.value);
    const Result<std::int32_t> read = ReadInt(c.text, at);
    ASSERT_EQ(read.Ok(), c.value.has_value());
    if (read) {
      EXPECT_EQ(read.Value(), *c.value);
      continue;
    }
    // The error stands where the text does and quotes it.
    EXPECT_EQ(read.Error().File, "drdi.csv");
    EXPECT_EQ(read.Error().Line, 3);
    EXPECT_EQ(read.Error().Field, 5);
    EXPECT_EQ(U(read.Error().Text), std::string("'") + c.text + "' は有効な整数値ではありません");
  }
}

TEST(Numbers, DecimalsWithAFractionOrAnExponent) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12.5", 12.5}, {"7", 7.0}, {"-0.25", -0.25}, {".5", 0.5}, {"5.", 5.0}, {"1e3", 1000.0}, {"2.5E-1", 0.25},
      {"1.2.3", {}}, {".", {}}, {"", {}}, {"e3", {}}, {"1e", {}}, {"1,5", {}}, {" 1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> value = ReadDecimal(c.text);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_DOUBLE_EQ(*value, *c.value);
    }
    const Result<double> read = ReadDecimal(c.text, {"yak.csv", 2, 2});
    ASSERT_EQ(read.Ok(), c.value.has_value());
    if (!read) {
      EXPECT_EQ(U(read.Error().Text), std::string("'") + c.text + "' は有効な浮動小数点値ではありません");
    }
  }
}

TEST(Numbers, CountsOfPlainDigitsUpToTheirLength) {
  const struct {
    const char* text;
    std::size_t maxDigits;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"", 3, 0},  // an empty field counts nothing
      {"7", 3, 7}, {"007", 3, 7}, {"999", 3, 999}, {"1000", 3, {}}, {"+1", 3, {}}, {"-1", 3, {}}, {"1 ", 3, {}},
      {"１", 3, {}},  // full-width digits are no count
      {"999999999999999999", 18, 999999999999999999}, {"1000000000000000000", 18, {}},
      {"1000000000000000000", 30, {}},  // never more than 18 digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadCount(S(c.text), c.maxDigits), c.value);
  }
}

TEST(Numbers, PlainDigitsAndLeadingDigits) {
  const struct {
    const char* text;
    bool plain;
    std::int32_t leading;
  } cases[] = {
      {"10", true, 10}, {"0x", false, 0}, {"1a2", false, 1}, {"", false, 0}, {"ab", false, 0}, {"-1", false, 0},
      {"00123", true, 123}, {"99999999999", true, 2147483647},  // leading digits stop at the 32-bit limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPlainDigits(c.text), c.plain);
    EXPECT_EQ(LeadingDigits(c.text), c.leading);
  }
}

}  // namespace
}  // namespace quillet
