// Comments composed by the national comment master's patterns, from national
// texts, with and without the embedding places in the master row, and the
// cases that keep the composition of the records system's own templates.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.hpp"
#include "view/comment_text.hpp"
#include "view/national_comment.hpp"

namespace quillet {
namespace {

using test::S;
using test::U;

// Pattern 0 and no places describe a row that gives neither: the pattern then comes from the code,
// and the places from the runs of spaces in the text.
CommentEntry Entry(std::string_view textUtf8, std::string_view code, std::int32_t pattern = 0,
                   std::vector<CommentEmbedding> places = {}) {
  return CommentEntry{S(textUtf8), std::string(code), pattern, std::move(places)};
}

// What the records system's own templates give: the composition before the
// national patterns.
std::string TemplateComposition(const CommentEntry& entry, std::string_view data) {
  // No modifier lookup is passed, so this suits only entries whose head is not the body-site word.
  CommentTemplate tpl = SplitCommentTemplate(entry.Text);
  return ComposeComment(tpl, data, nullptr).Text;
}

// Shared by the next two tests. Where the data is refused, expected is left empty and not read.
struct NationalCase {
  const char* name;
  CommentEntry entry;
  std::string data;      // CP932
  std::string expected;  // UTF-8
};

const std::vector<CommentEmbedding> kDatePlaces{{7, 2}, {10, 2}, {13, 2}};

TEST(NationalCommentTest, ComposesEachPattern) {
  // Pattern 40 keeps the width of the digits it is given, while dates and times come out in ASCII
  // digits. When spaces outnumber digits, the longest run shrinks first: 時間外 has runs of 3, 2, 2
  // and 2 for eight digits, so the first run keeps one space and takes two digits. A seven-digit
  // date is one era digit, then two each for year, month and day: 4300615 gives 平成30年06月15日.
  // Pattern 80 reads such a date first and puts the rest after an ideographic blank.
  const NationalCase cases[] = {
      // 40: digits into the embedding places, from the row or from the runs of spaces.
      {"40 discharge date, runs", Entry("退　院　令和　　年　　月　　日", "840000513"), S("０２０３０６"),
       "退　院　令和０２年０３月０６日"},
      {"40 discharge date, row places", Entry("退　院　令和　　年　　月　　日", "840000513", 40, kDatePlaces),
       S("０２０３０６"), "退　院　令和０２年０３月０６日"},
      {"40 readmission", Entry("再入院　令和　　年　　月　　日", "840000514"), S("０２０４０１"),
       "再入院　令和０２年０４月０１日"},
      {"40 ASCII digits keep their form", Entry("再入院　令和　　年　　月　　日", "840000514"), "020401",
       "再入院　令和02年04月01日"},
      {"40 count in brackets", Entry("電話等再診（　　回）", "840000001"), S("０２"), "電話等再診（０２回）"},
      {"40 one digit right-aligned in its run", Entry("電話等再診（　　回）", "840000001"), S("３"),
       "電話等再診（　３回）"},
      {"40 three-space run, two digits, runs", Entry("退院時　　　日分投薬", "840000006"), S("０７"),
       "退院時　０７日分投薬"},
      {"40 three-space run, row place", Entry("退院時　　　日分投薬", "840000006", 40, {{5, 2}}), S("０７"),
       "退院時　０７日分投薬"},
      {"40 longest run gives up a place first", Entry("時間外　　　月　　日　　時　　分", "840000028"),
       S("１０１２１９３０"), "時間外　１０月１２日１９時３０分"},
      // 30, 42: the data after the text as written.
      {"30 free text", Entry("腫瘍マーカー検査名；", "830000015"), S("ＣＥＡ"), "腫瘍マーカー検査名；ＣＥＡ"},
      {"42 full-width number", Entry("七　重篤な代謝障害（腎不全）（救急医療管理加算１）ｅＧＦＲ値", "842100003"),
       S("２８．５"), "七　重篤な代謝障害（腎不全）（救急医療管理加算１）ｅＧＦＲ値２８．５"},
      {"42 ASCII number", Entry("初回投与から起算しての週数（レケンビ点滴静注２００ｍｇ等）", "842600043"), "12",
       "初回投与から起算しての週数（レケンビ点滴静注２００ｍｇ等）12"},
      // 50-53, 80: dates and times after the text.
      {"50 era date", Entry("精神科初回受診年月日（通院・在宅精神療法（２０歳未満）加算）", "850100238"),
       S("４３００６１５"), "精神科初回受診年月日（通院・在宅精神療法（２０歳未満）加算）平成30年06月15日"},
      {"50 ASCII digits, Reiwa", Entry("前回算定年月日（ｕｃＯＣ）", "850100161"), "5080410",
       "前回算定年月日（ｕｃＯＣ）令和08年04月10日"},
      {"50 Showa", Entry("前回算定年月日（ｕｃＯＣ）", "850100161"), S("３６４０１０１"),
       "前回算定年月日（ｕｃＯＣ）昭和64年01月01日"},
      {"51 time", Entry("訪問看護実施時刻（夜間・早朝訪問看護加算）", "851100002"), S("１９３０"),
       "訪問看護実施時刻（夜間・早朝訪問看護加算）19時30分"},
      {"52 minutes", Entry("診療に要した時間（心身医学療法）", "852100010"), S("０００３０"),
       "診療に要した時間（心身医学療法）30分"},
      {"52 no minutes", Entry("診療に要した時間（心身医学療法）", "852100010"), "000", "診療に要した時間（心身医学療法）0分"},
      {"53 day and time", Entry("撮影開始日時（時間外緊急院内画像診断加算）", "853100003"), S("１５２２４５"),
       "撮影開始日時（時間外緊急院内画像診断加算）15日22時45分"},
      {"80 date and result", Entry("検査実施年月日及び検査結果（フェリチン）", "880100013"),
       S("５０８１００１２５０ｎｇ／ｍＬ"), "検査実施年月日及び検査結果（フェリチン）令和08年10月01日　２５０ｎｇ／ｍＬ"},
      {"80 date only", Entry("検査実施年月日及び検査結果（フェリチン）", "880100013"), S("５０８１００１"),
       "検査実施年月日及び検査結果（フェリチン）令和08年10月01日"},
      // The row's pattern wins over the code's.
      {"row pattern 30 on a 40 code", Entry("撤去装置名；", "840000099", 30), S("ペースメーカー"),
       "撤去装置名；ペースメーカー"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<std::string> out = ComposeNationalComment(c.entry.Code, c.entry, c.data);
    // The result is dereferenced next, so an empty one must end the test here.
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(U(*out), c.expected);
  }
}

// A nullopt result tells the caller to compose from the template instead. Data must fit its
// pattern completely: a date out of range, a missing digit or text after a time refuses the whole
// value, and nothing is filled in part.
TEST(NationalCommentTest, OtherFormsAreLeftToTheTemplate) {
  const CommentEntry discharge = Entry("退　院　令和　　年　　月　　日", "840000513");
  // The same text as discharge, but with places from the row, which need exactly six digits in
  // all.
  const CommentEntry dischargeRow = Entry("退　院　令和　　年　　月　　日", "840000513", 40, kDatePlaces);
  // A row place of two takes two digits only. Without row places, a single digit is accepted and
  // right-aligned in the run, as the test above shows.
  const CommentEntry phone = Entry("電話等再診（　　回）", "840000001", 40, {{7, 2}});
  const CommentEntry firstVisit = Entry("精神科初回受診年月日（通院・在宅精神療法（２０歳未満）加算）", "850100238");
  const NationalCase cases[] = {
      {"40 too many digits", discharge, S("０２０３０６０７０８０９"), ""},
      {"40 fewer digits than places", discharge, S("０２"), ""},
      {"40 digits short of the row places", dischargeRow, S("０２０３０"), ""},
      {"40 one digit for a row place of two", phone, S("３"), ""},
      {"40 not digits", discharge, S("令和２年"), ""},
      {"40 row place off the spaces", Entry("電話等再診（　　回）", "840000001", 40, {{2, 2}}), S("０２"), ""},
      {"40 row place past the text", Entry("電話等再診（　　回）", "840000001", 40, {{10, 2}}), S("０２"), ""},
      {"40 text without spaces", Entry("初回", "840000099"), S("１２"), ""},
      {"50 two digits", Entry("検査実施日　日", "850100001"), S("１５"), ""},
      {"50 era 6", firstVisit, S("６３００６１５"), ""},
      {"50 era 0", firstVisit, S("０３００６１５"), ""},
      {"50 month 13", firstVisit, S("４３０１３１５"), ""},
      {"50 day 00", firstVisit, S("４３００６００"), ""},
      {"50 date with a text after it", firstVisit, S("５０１１２２５／第１回カウンセリング"), ""},
      {"51 hour 25", Entry("終了時刻（腹臥位療法加算）", "851100080"), S("２５００"), ""},
      {"51 minute 60", Entry("終了時刻（腹臥位療法加算）", "851100080"), S("１０６０"), ""},
      {"51 three digits", Entry("終了時刻（腹臥位療法加算）", "851100080"), S("９３０"), ""},
      {"52 with a text", Entry("診療に要した時間（心身医学療法）", "852100010"), S("０００３０／診療"), ""},
      {"53 day 32", Entry("骨折した日時（緊急整復固定加算）", "853100006"), S("３２１０３０"), ""},
      {"42 not a number", Entry("ｅＧＦＲ値", "842100003"), S("高値"), ""},
      {"42 two points", Entry("ｅＧＦＲ値", "842100003"), "1.2.3", ""},
      {"42 point at the end", Entry("ｅＧＦＲ値", "842100003"), "12.", ""},
      {"80 short date", Entry("検査実施年月日及び検査結果（フェリチン）", "880100013"), S("５０８１０"), ""},
      {"template with an ASCII blank", Entry("初回算定年月日（ニコチン依存症管理料） 年 月 日", "850100064"),
       S("５０８０７０１"), ""},
      {"pattern 20", Entry("別途コメントあり", "820000001"), "ABC", ""},
      {"pattern 10, free text", Entry("", "810000001"), S("湿布薬　７日分"), ""},
      {"code of another form", Entry("退　院　令和　　年　　月　　日", "84000051"), S("０２０３０６"), ""},
      {"code with a letter", Entry("腫瘍マーカー検査名；", "83000001A"), S("ＣＥＡ"), ""},
      {"clinic code", Entry("腫瘍マーカー検査名；", "083000015"), S("ＣＥＡ"), ""},
      {"no data", Entry("腫瘍マーカー検査名；", "830000015"), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing with nullopt also rejects an optional that holds an empty string, which matters
    // for the case without data.
    EXPECT_EQ(ComposeNationalComment(c.entry.Code, c.entry, c.data), std::nullopt);
  }
}

TEST(NationalCommentTest, PatternOfACode) {
  // The pattern is the second and third digits of a nine-digit code that starts with 8, so
  // 840000513 gives 40. Another first digit, another length or a letter gives 0.
  const std::map<std::string, int> cases{{"840000513", 40}, {"850100238", 50}, {"890000001", 90},
                                         {"810000001", 10}, {"740000513", 0},  {"8400005130", 0},
                                         {"84000051", 0},   {"84000051X", 0},  {"", 0}};
  for (const auto& [code, pattern] : cases) EXPECT_EQ(NationalCommentPattern(code), pattern) << code;
}

// ---- the comment row as every view shows it --------------------------------

class CommentRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A row is text, code, pattern, then start and length pairs, with zeros for unused places. The
    // shorter rows leave the pattern out, so it must come from the code.
    test::WriteSjis(dir_ / "comment.yak",
                    "%comment master\r\n"
                    "退　院　令和　　年　　月　　日,840000513,40,7,2,10,2,13,2,0,0,0,0\r\n"
                    "再入院　令和　　年　　月　　日,840000514\r\n"
                    "腫瘍マーカー検査名；,830000015,\r\n"
                    "前回 月 日,840000087\r\n"
                    "別途コメントあり,820000001\r\n");
    // A fatal failure in SetUp keeps the test body from running against an unloaded master.
    ASSERT_TRUE(master_.Load(dir_ / "comment.yak"));
  }
  // The master goes in as a pointer because a null one is a valid argument, meaning that no master
  // is there.
  ComposedComment Row(std::string_view code, std::string_view data) {
    return ComposeCommentRow(&master_, code, data, lookup_);
  }

  test::TempDir dir_;
  CommentMaster master_;
  // Only 1234 is known, so 9999 in the last test has no name.
  std::map<std::string, std::string> modifiers_{{"1234", S("右")}};
  ModifierLookup lookup_ = [this](std::string_view code) -> const std::string* {
    auto it = modifiers_.find(std::string(code));
    return it == modifiers_.end() ? nullptr : &it->second;
  };
};

// Without data the master text is shown as it stands, spaces included. With data the national
// pattern is tried first and the template composition is the fallback. For 前回 月 日 the ASCII blanks
// lead to the template: ０９２４ is eight bytes, cut into ０９ and ２４, which gives 前回 ０９月２４日. 別途コメントあり
// has no blank, so its template shows only the data.
TEST_F(CommentRowTest, ShowsWhatTheClerkMustRead) {
  const struct {
    const char* name;
    std::string code;
    std::string data;
    std::string expected;
  } cases[] = {
      {"discharge, row places", "840000513", S("０２０３０６"), "退　院　令和０２年０３月０６日"},
      {"readmission, runs", "840000514", S("０２０４０１"), "再入院　令和０２年０４月０１日"},
      {"code before a trailing comma", "830000015", S("ＣＥＡ"), "腫瘍マーカー検査名；ＣＥＡ"},
      {"ASCII-blank template", "840000087", S("０９２４"), "前回 ０９月２４日"},
      {"pattern 20 with data", "820000001", "ABC", "ABC"},
      {"no data: the master text", "840000513", "", "退　院　令和　　年　　月　　日"},
      {"no data, pattern 20", "820000001", "", "別途コメントあり"},
      {"body site", "890000001", S("１２３４"), "右"},
      {"body-site note", "890000001", S("注記：両側"), "注記：両側"},
      {"empty code", "", S("自由記載"), "自由記載"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedComment out = Row(c.code, c.data);
    EXPECT_EQ(U(out.Text), c.expected);
    // This holds for the body-site code and the empty code too, although neither has a row in the
    // loaded master.
    EXPECT_FALSE(out.Uncoded);
    EXPECT_TRUE(out.UncodedCodes.empty());
  }
}

TEST_F(CommentRowTest, DataOfAnotherFormKeepsTheTemplateComposition) {
  const CommentEntry* discharge = master_.FindCommentEntryByCode("840000513");
  // The entry is dereferenced in the loop, so a missing row must stop the test here.
  ASSERT_NE(discharge, nullptr);
  // Three ways to miss the six places of the row: text instead of digits, four digits, and seven
  // digits.
  for (const std::string& data : {S("令和２年３月６日"), S("０２０３"), std::string("0203060")}) {
    SCOPED_TRACE(U(data));
    const ComposedComment out = Row("840000513", data);
    EXPECT_EQ(U(out.Text), U(TemplateComposition(*discharge, data)));
    // The expected text above comes from the same composition code, so this looks for the
    // template's head, cut after the first ideographic blank, on its own.
    EXPECT_NE(U(out.Text).find("退　"), std::string::npos);
    EXPECT_FALSE(out.Uncoded);
  }
}

TEST_F(CommentRowTest, UnknownCodeIsMarkedAndListedFirst) {
  // A national code the master lacks composes from its own text: no pattern applies.
  ComposedComment out = Row("850100238", S("４３００６１５"));
  // With a row in the master, pattern 50 would turn this data into 平成30年06月15日; here the digits
  // stay full-width as given.
  EXPECT_EQ(U(out.Text), "４３００６１５");
  EXPECT_TRUE(out.Uncoded);
  EXPECT_EQ(out.UncodedCodes, std::vector<std::string>{"850100238"});

  // With neither data nor a master text, the code itself is shown, so the row is not blank.
  out = Row("850100238", "");
  EXPECT_EQ(out.Text, "850100238");
  EXPECT_TRUE(out.Uncoded);

  // Without a master every code is unknown.
  out = ComposeCommentRow(nullptr, "840000513", S("０２０３０６"), lookup_);
  // The same code and data fill the discharge date when the master is loaded, so the null master
  // alone makes the difference.
  EXPECT_TRUE(out.Uncoded);
  EXPECT_EQ(U(out.Text), "０２０３０６");
}

// The eight bytes of １２３４ give 右, and 9999 is shown as half-width digits. The list holds the data
// alone: the comment code 890000001 is not added, although the master has no row for it.
TEST_F(CommentRowTest, UnknownBodySiteCodeFollowsNothingElse) {
  const ComposedComment out = Row("890000001", S("１２３４９９９９"));
  EXPECT_EQ(U(out.Text), "右9999");
  EXPECT_TRUE(out.Uncoded);
  EXPECT_EQ(out.UncodedCodes, std::vector<std::string>{S("１２３４９９９９")});
}

}  // namespace
}  // namespace quillet
