/*
 * Checks the two steps that turn a comment template and a claim's data into shown text.
 * SplitCommentTemplate cuts the template into a Head and up to three Parts; ComposeComment then
 * sets data values before the parts, or shows modifier names when the head is the body-site word.
 * ComposeComment takes the template by reference and may change it, so most tests build a fresh
 * one for each call. The fixture's lookup records the codes it is asked for, which also proves
 * when no lookup took place.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "view/comment_text.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;

// ---- SplitCommentTemplate -------------------------------------------------

struct SplitCase {
  const char* name;
  std::string text;  // CP932
  // The blank that ends the head stays in it, as "H " from "H A B C D"; a leading blank leaves the
  // head empty.
  std::string head;
  // Parts carry no blanks, and their number is also the expected L.
  std::vector<std::string> parts;
};

TEST(SplitCommentTemplateTest, CutsHeadAndParts) {
  const SplitCase cases[] = {
      {"no blank", S("初診料"), S("初診料"), {}},
      {"empty text", "", "", {}},
      {"head and one word", S("投与日 日目"), S("投与日 "), {S("日目")}},
      {"ideographic blanks", S("検査　回目　円"), S("検査　"), {S("回目"), S("円")}},
      {"three parts", S("実施日 月 日 時"), S("実施日 "), {S("月"), S("日"), S("時")}},
      {"at most three parts", "H A B C D", "H ", {"A", "B", "C"}},
      {"trailing blank after inner blank", S("前回 日 "), S("前回 "), {S("日")}},
      {"only a trailing blank", S("前回 "), S("前回 "), {}},
      {"only a trailing ideographic blank", S("前回　"), S("前回　"), {}},
      {"leading blank", S(" 月 日"), "", {S("月"), S("日")}},
      {"runs of blanks", "H  A   B", "H ", {"A", "B"}},
      {"trailing control character trimmed", "H A\t", "H ", {"A"}},
      // An ASCII blank is preferred even after an ideographic one.
      {"ASCII blank after ideographic", S("Ａ　Ｂ Ｃ"), S("Ａ　Ｂ "), {S("Ｃ")}},
      // Each cut drops through one ASCII and then one ideographic blank, so the
      // word between them is lost.
      {"mixed blanks", S("H A　B C"), "H ", {"B", "C"}},
      // Bytes 81 40 across a character boundary (普 is 95 81, then @) are no blank.
      {"no blank across characters", S("普@X"), S("普@X"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CommentTemplate tpl = SplitCommentTemplate(c.text);
    EXPECT_EQ(U(tpl.Head), U(c.head));
    ASSERT_EQ(tpl.L, static_cast<int>(c.parts.size()));
    // All three slots are read, not only the first L: for "H A\t" L is 1, and Parts[1] and
    // Parts[2] must be empty.
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string want = i < c.parts.size() ? c.parts[i] : std::string();
      EXPECT_EQ(U(tpl.Parts[i]), U(want)) << "part " << i;
    }
  }
}

// ---- ComposeComment -------------------------------------------------------

class ComposeCommentTest : public ::testing::Test {
 protected:
  // Modifier master: two known codes.
  std::map<std::string, std::string> modifiers_{{"1234", S("右")}, {"5678", S("左")}};
  std::vector<std::string> asked_;
  // Returns a pointer into modifiers_, so a name lives as long as the fixture's map; null means an
  // unknown code.
  ModifierLookup lookup_ = [this](std::string_view code) -> const std::string* {
    asked_.emplace_back(code);
    auto it = modifiers_.find(std::string(code));
    return it == modifiers_.end() ? nullptr : &it->second;
  };

  // The head is the bare word with no blank after it, which is what marks body-site data.
  static CommentTemplate BodySite() {
    CommentTemplate tpl;
    tpl.Head = S("部位");
    return tpl;
  }
};

struct ComposeCase {
  const char* name;
  std::string master;  // template text, CP932
  std::string data;
  std::string expected;
};

// Data is cut into four-byte values, but exactly six bytes stay one value. One part takes all
// values joined by commas; two or three parts take one value each, and a missing value leaves
// nothing before its part. A last group of two or three bytes counts, so "0001000299" ends in 99,
// while a single leftover byte is dropped.
TEST_F(ComposeCommentTest, FillsValuesIntoTemplate) {
  const ComposeCase cases[] = {
      {"l=0 shows data", S("初診"), "ABC", "ABC"},
      {"l=0 empty data", S("初診"), "", ""},
      {"l=1 joins groups", "H X", "00120034", "H 0012,0034X"},
      {"l=1 six bytes are one value", "H X", "123456", "H 123456X"},
      {"l=1 short last group", "H X", "0001002", "H 0001,002X"},
      {"l=1 drops single byte after full group (9)", "H X", "000100029", "H 0001,0002X"},
      {"l=1 drops single byte after full group (5)", "H X", "00010", "H 0001X"},
      {"l=1 two bytes after full groups", "H X", "0001000299", "H 0001,0002,99X"},
      {"l=1 keeps every group", "H X", "000100020003000400050006", "H 0001,0002,0003,0004,0005,0006X"},
      {"l=1 empty data", "H X", "", "H X"},
      {"l=2", "H A B", "00010002", "H 0001A0002B"},
      {"l=2 missing value", "H A B", "0001", "H 0001AB"},
      {"l=3", "H A B C", "000100020003", "H 0001A0002B0003C"},
      {"l=3 extra values ignored", "H A B C", "0001000200030004", "H 0001A0002B0003C"},
      {"l=3 six bytes", "H A B C", "123456", "H 123456ABC"},
      {"Japanese template", S("投与開始日 月 日"), "00040012", S("投与開始日 ") + "0004" + S("月") + "0012" + S("日")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommentTemplate tpl = SplitCommentTemplate(c.master);
    const ComposedComment out = ComposeComment(tpl, c.data, lookup_);
    EXPECT_EQ(U(out.Text), U(c.expected));
    EXPECT_FALSE(out.Uncoded);
    EXPECT_TRUE(out.UncodedCodes.empty());
  }
  EXPECT_TRUE(asked_.empty()) << "only body-site data consults the modifier master";
}

// Both calls share one template. The second brings one value, so 0002 and 0003 from the first must
// not reappear before B and C.
TEST_F(ComposeCommentTest, ValuesDoNotCarryOverBetweenLines) {
  CommentTemplate tpl = SplitCommentTemplate("H A B C");
  EXPECT_EQ(ComposeComment(tpl, "000100020003", lookup_).Text, "H 0001A0002B0003C");
  EXPECT_EQ(ComposeComment(tpl, "0009", lookup_).Text, "H 0009ABC");
}

TEST_F(ComposeCommentTest, NoteShowsDataAndEmptiesTemplate) {
  const std::string data = S("注記：経過観察");
  // The loop variable is a copy because ComposeComment writes to it. The body-site head is
  // included to show that a note is recognised before any code is looked up.
  for (CommentTemplate tpl : {SplitCommentTemplate("H A B"), BodySite()}) {
    SCOPED_TRACE(U(tpl.Head));
    const ComposedComment out = ComposeComment(tpl, data, lookup_);
    EXPECT_EQ(U(out.Text), U(data));
    EXPECT_EQ(tpl.Head, "");
    EXPECT_EQ(tpl.L, 0);
    EXPECT_FALSE(out.Uncoded);
  }
  EXPECT_TRUE(asked_.empty());
}

TEST_F(ComposeCommentTest, BodySiteNamesJoinedWithoutSeparator) {
  CommentTemplate tpl = BodySite();
  tpl.L = 2;  // whatever was left, body-site data shows only the names
  const ComposedComment out = ComposeComment(tpl, S("１２３４５６７８"), lookup_);
  EXPECT_EQ(U(out.Text), U(S("右左")));
  EXPECT_FALSE(out.Uncoded);
  EXPECT_TRUE(out.UncodedCodes.empty());
  EXPECT_EQ(asked_, (std::vector<std::string>{"1234", "5678"})) << "codes are looked up half-width";
  // Body-site data resets L but keeps Head, whereas a note clears both.
  EXPECT_EQ(tpl.L, 0);
  EXPECT_EQ(tpl.Head, S("部位"));
}

TEST_F(ComposeCommentTest, BodySiteUnknownCodeShowsDigitsAndListsDataOnce) {
  struct Case {
    const char* name;
    std::string data;
    std::string expected;
    std::size_t lines;
  };
  const Case cases[] = {
      {"one unknown", S("１２３４９９９９"), S("右") + "9999", 1},
      {"two unknown", S("９９９９８８８８"), "99998888", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CommentTemplate tpl = BodySite();
    const ComposedComment out = ComposeComment(tpl, c.data, lookup_);
    EXPECT_EQ(U(out.Text), U(c.expected));
    EXPECT_TRUE(out.Uncoded);
    // The list holds the whole data as received, full-width, not the code that failed, so two
    // unknown codes still give one entry.
    EXPECT_EQ(out.UncodedCodes, std::vector<std::string>(c.lines, c.data));
  }
}

// The first eight bytes make 1234. The ninth is too short for a code and is neither looked up nor
// reported.
TEST_F(ComposeCommentTest, BodySiteDropsSingleTrailingByte) {
  CommentTemplate tpl = BodySite();
  const ComposedComment out = ComposeComment(tpl, S("１２３４") + "9", lookup_);
  EXPECT_EQ(U(out.Text), U(S("右")));
  EXPECT_EQ(asked_, std::vector<std::string>{"1234"});
  EXPECT_FALSE(out.Uncoded);
}

// Here the mark is set without a failed lookup, and the list holds one empty string rather than
// nothing.
TEST_F(ComposeCommentTest, BodySiteEmptyDataIsUncodedWithEmptyCode) {
  CommentTemplate tpl = BodySite();
  const ComposedComment out = ComposeComment(tpl, "", lookup_);
  EXPECT_EQ(out.Text, "");
  EXPECT_TRUE(out.Uncoded);
  EXPECT_EQ(out.UncodedCodes, std::vector<std::string>{""});
  EXPECT_TRUE(asked_.empty());
}

// The split keeps the blank in the head, so it no longer equals the body-site word. The eight
// bytes are then cut by fours, two full-width digits each, which gives １２,３４ before the part.
TEST_F(ComposeCommentTest, HeadWithBlankIsNotBodySite) {
  CommentTemplate tpl = SplitCommentTemplate(S("部位 側"));
  const ComposedComment out = ComposeComment(tpl, S("１２３４"), lookup_);
  EXPECT_EQ(U(out.Text), U(S("部位 １２,３４側")));
  EXPECT_TRUE(asked_.empty());
}

}  // namespace
}  // namespace quillet
