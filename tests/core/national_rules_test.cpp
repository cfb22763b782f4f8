// The payers' own rules read from their national masters: the quoted CSV of
// their files, the loading of the newest file of each master, and a table of
// cases per rule at its edges, each a small receipt against a few master rows
// written as the payers write them. Then the real claim file against the real
// masters.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "check/check_settings.hpp"
#include "check/file_check.hpp"
#include "check/national_rules.hpp"
#include "check/receipt_check.hpp"
#include "masters/national_masters.hpp"
#include "masters/quoted_csv.hpp"
#include "receipt/claim_file.hpp"
#include "text/line_reader.hpp"
#include "support/files.hpp"
#include "support/national_masters.hpp"
#include "clinic_fixture.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

TEST(QuotedCsv, SplitsTheFieldsOfALine) {
  struct Case {
    const char* line;
    std::size_t maxFields;
    std::int32_t bad;
    std::vector<std::string> fields;
  };
  constexpr std::size_t all = std::numeric_limits<std::size_t>::max();
  const Case cases[] = {
      {R"("0","S","111000110")", all, 0, {"0", "S", "111000110"}},
      {R"("","a""b","")", all, 0, {"", "a\"b", ""}},        // empty fields, a doubled quote
      {R"("""a""""b""")", all, 0, {"\"a\"\"b\""}},          // doubled quotes at its ends and together
      {R"(1,"2",,x)", all, 0, {"1", "2", "", "x"}},         // unquoted fields as written
      {R"("a,b","c")", all, 0, {"a,b", "c"}},               // a comma inside quotes
      {R"("a",)", all, 0, {"a", ""}},                       // a last empty field
      {"", all, 0, {""}},
      {R"("a","b)", all, 2, {}},                            // never closed
      {R"("a","b"")", all, 2, {}},                          // never closed after a doubled quote
      {R"("a"x,"b")", all, 1, {}},                          // text after the closing quote
      {R"("a","b","c)", 2, 0, {"a", "b"}},                  // the columns after the last asked for are not read
      {R"("a","b")", 3, 0, {"a", "b"}},                     // fewer than asked for
  };
  QuotedFields fields;
  fields.Fields = {"left", "over", "from", "before", "many", "fields"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitQuotedCsv(c.line, fields, c.maxFields), c.bad);
    if (c.bad == 0) {
      EXPECT_EQ(std::vector<std::string>(fields.Fields.begin(), fields.Fields.end()), c.fields);
    }
  }
  // CP932 whose second byte is a backslash or a bracket stays whole.
  const std::string sjis = "\"" + S("ソ表") + "\",\"" + S("初診料") + "\"";
  ASSERT_EQ(SplitQuotedCsv(sjis, fields), 0);
  EXPECT_EQ(std::vector<std::string>(fields.Fields.begin(), fields.Fields.end()),
            (std::vector<std::string>{S("ソ表"), S("初診料")}));
}

// The reader of the first fields: the same fields as the whole split where
// it reads, nothing past the fields asked for.
TEST(QuotedCsv, ReadsTheFirstFieldsOnly) {
  struct Case {
    const char* line;
    std::size_t wanted;
    std::int32_t bad;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {R"("0","S","111000110","x")", 3, 0, {"0", "S", "111000110"}},
      {R"("0","S")", 3, 0, {"0", "S"}},                          // a short line: fewer fields
      {R"("","a""b","c")", 3, 0, {"", "a\"\"b", "c"}},          // a doubled quote stays doubled
      {R"("a,b","long name of many bytes, with a comma",7)", 3, 0, {"a,b", "long name of many bytes, with a comma", "7"}},
      {R"("abcdefghijkl""mnopqrstuvwxyz","z")", 2, 0, {"abcdefghijkl\"\"mnopqrstuvwxyz", "z"}},
      {R"("a",)", 3, 0, {"a", ""}},
      {R"("a","b","never closed)", 2, 0, {"a", "b"}},            // past the fields asked for: not read
      {R"("a","b","never closed)", 3, 3, {}},
      {R"("a"x,"b")", 2, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string_view> fields(c.wanted);
    std::size_t count = 99;
    EXPECT_EQ(QuotedCsvPrefix(c.line, fields, count), c.bad);
    if (c.bad == 0) {
      EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count)),
                c.fields);
    }
  }
}

// A row of a national master: `columns` quoted fields, the given ones set.
std::string Row(int columns, const std::map<int, std::string>& set) {
  std::string line;
  for (int c = 1; c <= columns; ++c) {
    const auto it = set.find(c);
    line += std::string(c > 1 ? "," : "") + "\"" + (it != set.end() ? it->second : std::string("0")) + "\"";
  }
  return line + "\r\n";
}

struct Procedure {
  const char* code;
  const char* setting = "0";
  const char* visitDays = "0";
  const char* lower = "00";
  const char* upper = "00";
  const char* abolished = "99999999";
  std::map<int, std::string> more = {};  // other columns, by number
};

std::string ProcedureRow(const Procedure& p) {
  // 32 上限値 as the payers write it where no きざみ applies.
  std::map<int, std::string> set{{1, "0"},           {2, "S"},       {3, p.code},        {5, "診療行為"},
                                 {13, p.setting},    {27, p.visitDays}, {32, "99999999"}, {41, p.lower},
                                 {42, p.upper},      {87, "20240601"}, {88, p.abolished}};
  // As the payers write an unused band of the age add-ons.
  for (int band = 0; band < 4; ++band) {
    set[100 + 3 * band] = "00";
    set[101 + 3 * band] = "00";
  }
  for (const auto& [column, value] : p.more) set[column] = value;
  return Row(150, set);
}

// The columns of an add-on's tie to its base: 68 告示等識別区分, 38 注加算コード, 39 注加算通番.
std::map<int, std::string> AddOn(const char* group, const char* serial) {
  return {{68, "7"}, {38, group}, {39, serial}};
}
std::map<int, std::string> Base(const char* group) { return {{68, "1"}, {38, group}, {39, "0"}}; }
// Columns 50 and 51: a test (1) or a judgement fee (2) of a group.
std::map<int, std::string> Judged(const char* kind, const char* group) { return {{50, kind}, {51, group}}; }

// A drug: 麻薬・毒薬・覚醒剤原料・向精神薬 (column 14), 神経破壊剤 (15), 生物学的製剤 (16).
std::string DrugRow(const char* code, const char* abolished, const char* narcotic = "0", const char* nerve = "0",
                    const char* biological = "0") {
  return Row(40, {{2, "Y"}, {3, code}, {5, "薬剤"}, {14, narcotic}, {15, nerve}, {16, biological},
                  {30, "20240401"}, {31, abolished}});
}

// A disease: 単独使用禁止区分 (19), 保険請求外区分 (20), 特定疾患等対象区分 (21),
// 難病外来対象区分 (43).
std::string DiseaseRow(const char* code, const char* specific = "00", const char* intractable = "00",
                       const char* alone = "00", const char* unpaid = "0") {
  return Row(46, {{2, "B"}, {3, code}, {6, "病名"}, {19, alone}, {20, unpaid}, {21, specific}, {24, "99999999"},
                  {43, intractable}});
}

std::string MaterialRow(const char* code, const char* abolished) {
  return Row(38, {{2, "T"}, {3, code}, {5, "器材"}, {28, "20240401"}, {30, abolished}});
}
std::string ModifierRow(const char* code) { return Row(19, {{2, "Z"}, {3, code}, {7, "左"}, {16, "99999999"}}); }
std::string CommentRow(const char* code, const char* abolished) {
  return Row(30, {{2, "C"}, {3, "8"}, {7, "コメント"}, {21, "20220401"}, {22, abolished}, {23, code}});
}

// The masters the cases are judged by.
const Procedure kProcedures[] = {
    {"190000001", "1"},                    // inpatients only
    {"190000002", "2"},                    // outpatients only
    {"190000003"},                         // either
    {"111000110", "0", "2", "00", "00", "99999999", Base("1101")},  // 初診
    {"112007410", "0", "2", "00", "00", "99999999", Base("1201")},  // 再診
    {"190000004", "0", "1"},               // at most once a visit day
    {"190000005", "0", "0", "00", "00", "20240430"},  // abolished before May
    {"190000006", "0", "0", "00", "00", "20240501"},  // abolished in May
    {"190000010", "0", "0", "06", "00"},   // from six years
    {"190000011", "0", "0", "00", "15"},   // below fifteen
    {"190000012", "0", "0", "00", "AA"},   // 新生児
    {"190000013", "0", "0", "00", "B3"},
    {"190000014", "0", "0", "00", "MG"},   // 未就学児
    {"190000015", "0", "0", "AA", "00"},   // from 28 days old
    // Hospitals only, clinics only, 短期滞在手術等基本料３ (column 19).
    {"190000020", "0", "0", "00", "00", "99999999", {{19, "1"}}},
    {"190000021", "0", "0", "00", "00", "99999999", {{19, "2"}}},
    {"190000022", "0", "0", "00", "00", "99999999", {{19, "4"}}},
    // Bases naming their age add-ons by band (columns 100-111), and the add-ons.
    {"190000030", "0", "0", "00", "00", "99999999",
     {{100, "00"}, {101, "AA"}, {102, "190000031"}, {103, "AA"}, {104, "03"}, {105, "190000032"}}},
    {"190000033", "0", "0", "00", "00", "99999999", {{100, "00"}, {101, "03"}, {102, "190000032"}}},
    {"190000034", "0", "0", "00", "00", "99999999", {{100, "03"}, {101, "06"}, {102, "190000035"}}},
    {"190000031", "0", "0", "00", "00", "99999999", {{68, "7"}}},  // 新生児加算
    {"190000032", "0", "0", "00", "00", "99999999", {{68, "7"}}},  // 乳幼児加算
    {"190000035", "0", "0", "00", "00", "99999999", {{68, "7"}}},  // 幼児加算
    // The add-ons of 初診 and 再診 (注加算コード 1101 and 1201), another base of 1201.
    {"111000370", "0", "0", "00", "00", "99999999", AddOn("1101", "1")},
    {"112000970", "0", "0", "00", "00", "99999999", AddOn("1201", "1")},
    {"112016070", "0", "0", "00", "00", "99999999", AddOn("1201", "2")},
    {"112015670", "0", "0", "00", "00", "99999999", AddOn("1201", "2")},
    {"112008350", "0", "2", "00", "00", "99999999", Base("1201")},
    // Tests and their judgement fees (columns 50 and 51).
    {"160000410", "0", "0", "00", "00", "99999999", Judged("1", "1")},   // 尿蛋白
    {"160000310"},                                                       // 尿一般: no judgement fee
    {"160017410", "0", "0", "00", "00", "99999999", Judged("1", "3")},   // TP
    {"160061710", "0", "0", "00", "00", "99999999", Judged("2", "1")},   // 尿・糞便等検査判断料
    {"160061910", "0", "0", "00", "00", "99999999", Judged("2", "3")},   // 生化学的検査（Ⅰ）判断料
    {"160060510", "0", "0", "00", "00", "99999999", Judged("1", "40")},  // 細胞診（婦人科材料等）
    {"190000041", "0", "0", "00", "00", "99999999", Judged("1", "41")},  // a test of 組織診断
    {"190000042", "0", "0", "00", "00", "99999999", Judged("1", "42")},  // a test of 細胞診断
    {"160062310", "0", "0", "00", "00", "99999999", Judged("2", "40")},  // 病理判断料
    {"160155110", "0", "0", "00", "00", "99999999", Judged("2", "41")},  // 組織診断料
    {"160185210", "0", "0", "00", "00", "99999999", Judged("2", "42")},  // 細胞診断料
    // 外来管理加算, and a procedure on whose day it is not billed (column 56).
    {"112011010", "0", "0", "00", "00", "99999999", {{56, "2"}}},
    {"140000610", "0", "0", "00", "00", "99999999", {{56, "1"}}},
    // Needing a disease of a kind (皮膚科 I, II, 特定疾患, てんかん, 難病).
    {"113000910", "0", "0", "00", "00", "99999999", {{25, "3"}}},
    {"113002310", "0", "0", "00", "00", "99999999", {{25, "4"}}},
    {"113001810", "0", "0", "00", "00", "99999999", {{25, "5"}}},
    {"113002850", "0", "0", "00", "00", "99999999", {{25, "7"}}},
    {"113002910", "0", "0", "00", "00", "99999999", {{25, "9"}}},
    // Needing a drug of a kind (麻薬等, 神経破壊剤, 生物学的製剤).
    {"120001310", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "1"}}},
    {"150238710", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "3"}}},
    {"130000110", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "4"}}},
    // A quantity: needed in minutes, and not billed at 60 or less (90 − 30, 上下限エラー処理 2).
    {"160000010", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "0"}, {8, "1"}}},
    {"114000970", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "0"}, {8, "1"}, {31, "90"}, {33, "30"}, {35, "2"}}},
    {"170032050", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "0"}, {8, "6"}, {31, "1"}, {33, "1"}, {35, "3"}}},
    {"160000011", "0", "0", "00", "00", "99999999", {{25, "0"}, {29, "0"}, {8, "6"}, {31, "1"}, {33, "1"}, {35, "1"}}},  // below 下限: only 基本点数
};

// The drugs, diseases, materials, modifiers and comments beside them.
const char* const kDrugs[][5] = {
    {"620000001", "99999999", "0", "0", "0"}, {"620000002", "20240331", "0", "0", "0"},
    {"620000011", "99999999", "1", "0", "0"},  // 麻薬
    {"620000012", "99999999", "2", "0", "0"},  // 毒薬
    {"620000013", "99999999", "3", "0", "0"},  // 覚醒剤原料
    {"620000015", "99999999", "5", "0", "0"},  // 向精神薬
    {"620000016", "99999999", "0", "1", "0"},  // 神経破壊剤
    {"620000017", "99999999", "0", "0", "1"},  // 生物学的製剤
};
const char* const kDiseases[][5] = {
    {"8830417", "00", "00", "00", "0"},
    {"8800001", "03", "00", "00", "0"}, {"8800002", "04", "00", "00", "0"}, {"8800003", "05", "00", "00", "0"},
    {"8800004", "07", "00", "00", "0"}, {"8800005", "08", "00", "00", "0"}, {"8800006", "00", "09", "00", "0"},
    {"8290015", "00", "00", "01", "0"},  // 骨折: with a modifier only
    {"9999701", "00", "00", "00", "1"},  // 健康診断: the payer pays for it in no case
    {"9999702", "00", "00", "00", "1"},
};

class NationalRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string s;
    for (const Procedure& p : kProcedures) s += ProcedureRow(p);
    WriteSjis(dir_ / "s_ALL20240531.csv", s);
    std::string y, b;
    for (const auto& d : kDrugs) y += DrugRow(d[0], d[1], d[2], d[3], d[4]);
    for (const auto& d : kDiseases) b += DiseaseRow(d[0], d[1], d[2], d[3], d[4]);
    WriteSjis(dir_ / "y_ALL20240321.csv", y);
    WriteSjis(dir_ / "b_20240601.txt", b);
    WriteSjis(dir_ / "t_ALL20240315.csv", MaterialRow("700010000", "99999999") + MaterialRow("700020000", "20240331"));
    WriteSjis(dir_ / "z_20250601.txt", ModifierRow("2056") + ModifierRow("8002"));
    WriteSjis(dir_ / "c_ALL20230801.csv", CommentRow("810000001", "99999999") + CommentRow("820100002", "20240430"));
    auto national = std::make_shared<NationalMasters>();
    national->Load(dir_.path(), "masters");
    ASSERT_TRUE(national->Problems().empty()) << U(Describe(national->Problems()[0]));
    settings_.National = national;
  }

  // "line code" of each finding of `kind` on the receipt of the RE line and
  // the lines after it (line 2 on).
  std::vector<std::string> Found(FindingKind kind, const std::string& re, const std::string& lines) {
    const Receipt receipt = MakeReceipt(re, lines);
    std::vector<std::string> out;
    for (const Finding& f : CheckReceipt(receipt, Masters{}, settings_))
      if (f.Kind == kind) out.push_back(std::to_string(f.Line) + " " + f.Code);
    return out;
  }

  TempDir dir_;
  CheckSettings settings_;
};

// An RE line of May 2024: the receipt type, the birth date.
std::string Re(const char* type, const char* birth = "19600101") {
  return std::string("RE,1,") + type + ",202405,山田　太郎,1," + birth + ",70,,,,,,1001,";
}
// An HO line claiming `days` visit days.
std::string Ho(int days) { return "HO,06132013,1,2," + std::to_string(days) + ",1000\r\n"; }
// A line billing `code` `count` times, on `day` (0: no day marked), with a
// quantity (field 5) when given.
std::string Line(const char* kind, const char* code, int count = 1, int day = 1, const char* quantity = "") {
  // A TO line has its unit, price and names before its comments and days.
  const std::string before = std::string(kind) == "TO" ? ",,,,,,,,,," : ",,,,,,";
  std::string line = std::string(kind) + ",11,1," + code + "," + quantity + ",100," + std::to_string(count) + before;
  for (int d = 1; d <= 31; ++d) line += "," + (d == day ? std::to_string(count) : std::string());
  return line + "\r\n";
}
// An SY line of `code` with its modifier codes.
std::string Sy(const char* code, const char* modifiers = "") {
  return std::string("SY,") + code + ",20240401,1," + modifiers + ",,,\r\n";
}

// A line billing `code` once on each of `days` (none: no day marked).
std::string OnDays(const char* code, std::initializer_list<int> days) {
  std::string line = std::string("SI,11,1,") + code + ",,100," + std::to_string(days.size()) + ",,,,,,";
  for (int d = 1; d <= 31; ++d) line += std::string(",") + (std::find(days.begin(), days.end(), d) != days.end() ? "1" : "");
  return line + "\r\n";
}

TEST_F(NationalRulesTest, CareSettingByTheReceiptType) {
  struct Case {
    const char* type;
    const char* code;
    bool found;
  };
  const Case cases[] = {
      {"1112", "190000001", true},   // inpatients only, 入院外
      {"1111", "190000001", false},  // inpatients only, 入院
      {"1319", "190000001", false},  // 後期高齢者 入院
      {"1111", "190000002", true},   // outpatients only, 入院
      {"1120", "190000002", false},  // 入院外 (the last digit 0)
      {"1111", "190000003", false},
      {"1112", "190000003", false},
      {"9999", "190000001", false},  // no type of a medical receipt: not judged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.code);
    EXPECT_EQ(Found(FindingKind::CareSetting, Re(c.type), Ho(1) + Line("SI", c.code)).size(), c.found ? 1u : 0u);
  }
  EXPECT_EQ(IsInpatientReceipt("1111"), true);
  EXPECT_EQ(IsInpatientReceipt("1242"), false);
  EXPECT_EQ(IsInpatientReceipt("111"), std::nullopt);
}

TEST_F(NationalRulesTest, RetiredCodeAgainstTheTreatmentMonth) {
  struct Case {
    const char* kind;
    const char* code;
    bool found;
  };
  const Case cases[] = {
      {"SI", "190000005", true},   // last day 2024/04/30, billed in May
      {"SI", "190000006", false},  // last day 2024/05/01, in the month
      {"SI", "190000003", false},  // never abolished
      {"SI", "199999999", true},   // not in the master
      {"SI", "1900000", true},     // no code of nine digits
      {"IY", "620000001", false},
      {"IY", "620000002", true},   // last day 2024/03/31
      {"IY", "629999999", true},
      {"TO", "700010000", false},
      {"TO", "700020000", true},   // materials: last day 2024/03/31
      {"TO", "799999999", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.code);
    const std::vector<std::string> found = Found(FindingKind::RetiredCode, Re("1112"), Ho(1) + Line(c.kind, c.code));
    EXPECT_EQ(found, c.found ? std::vector<std::string>{"3 " + std::string(c.code)} : std::vector<std::string>{});
  }
  // Comments: a CO line's code, and the comment an SI line continues as (field 8).
  struct Comment {
    std::string line;
    const char* code;
    bool found;
  };
  const Comment comments[] = {
      {"CO,11,1,810000001,text\r\n", "810000001", false},
      {"CO,11,1,820100002,\r\n", "820100002", true},   // last day 2024/04/30, before May
      {"CO,11,1,899999999,\r\n", "899999999", true},   // not in the master
      {"SI,11,1,190000003,,100,1,820100002,,,,,,1\r\n", "820100002", true},
      {"SI,11,1,190000003,,100,1,810000001,text,,,,,1\r\n", "810000001", false},
  };
  for (const Comment& c : comments) {
    SCOPED_TRACE(c.line);
    const Receipt receipt = MakeReceipt(Re("1112"), Ho(1) + c.line);
    std::vector<std::string> found;
    for (const Finding& f : CheckReceipt(receipt, Masters{}, settings_))
      if (f.Kind == FindingKind::RetiredCode)
        found.push_back(f.Record + " " + f.Code + (f.Part == FindingPart::Continuation ? " continued" : ""));
    const std::string expected = "CO " + std::string(c.code) + (c.line[0] == 'S' ? " continued" : "");
    EXPECT_EQ(found, c.found ? std::vector<std::string>{expected} : std::vector<std::string>{});
  }
}

// Column 25 of the procedure against column 21 (43 for 難病) of the receipt's
// diseases, wherever they stand.
TEST_F(NationalRulesTest, DiseaseRequirementByTheKindOfTheDiseases) {
  struct Case {
    const char* code;
    std::string diseases;
    bool found;
  };
  const Case cases[] = {
      {"113000910", Sy("8800001"), false},  // 皮膚科 I: 03
      {"113000910", Sy("8800002"), true},   // 04 is 皮膚科 II's only
      {"113002310", Sy("8800002"), false},
      {"113002310", Sy("8800001"), true},
      {"113001810", Sy("8800003"), false},  // 特定疾患: 05
      {"113001810", Sy("8800005"), false},  // 08 serves both
      {"113001810", Sy("8800004"), true},   // てんかん only
      {"113002850", Sy("8800004"), false},  // てんかん: 07
      {"113002850", Sy("8800005"), false},
      {"113002850", Sy("8800003"), true},
      {"113002910", Sy("8800006"), false},  // 難病: column 43 = 09
      {"113002910", Sy("8800003"), true},
      {"113001810", Sy("8830417") + Sy("8800003"), false},  // the second disease
      {"113001810", Sy("8830417"), true},
      {"113001810", Sy("1234567"), true},   // a disease the master does not hold
      {"113001810", "", true},              // no disease at all
      {"190000003", "", false},             // needing none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.diseases);
    EXPECT_EQ(Found(FindingKind::DiseaseRequirement, Re("1112"), Ho(1) + c.diseases + Line("SI", c.code)).size(),
              c.found ? 1u : 0u);
  }
}

// Column 29 of the procedure against columns 14, 15, 16 of the receipt's drugs.
TEST_F(NationalRulesTest, DrugRequirementByTheKindOfTheDrugs) {
  struct Case {
    const char* code;
    std::vector<const char*> drugs;
    bool found;
  };
  const Case cases[] = {
      {"120001310", {"620000011"}, false},  // 麻薬
      {"120001310", {"620000012"}, false},  // 毒薬
      {"120001310", {"620000013"}, false},  // 覚醒剤原料
      {"120001310", {"620000015"}, false},  // 向精神薬
      {"120001310", {"620000001"}, true},
      {"120001310", {"620000016"}, true},   // a 神経破壊剤 is none of them
      {"120001310", {}, true},
      {"150238710", {"620000016"}, false},
      {"150238710", {"620000011"}, true},
      {"130000110", {"620000017"}, false},
      {"130000110", {"620000001", "620000016"}, true},
      {"130000110", {"629999999"}, true},   // a drug the master does not hold
      {"190000003", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The drugs after the procedure: the whole receipt counts.
    std::string lines = Ho(1) + Sy("8830417") + Line("SI", c.code);
    for (const char* drug : c.drugs) lines += Line("IY", drug);
    EXPECT_EQ(Found(FindingKind::DrugRequirement, Re("1112"), lines).size(), c.found ? 1u : 0u);
  }
}

// Column 20 of every disease of the receipt; column 19 of each with its modifiers.
TEST_F(NationalRulesTest, DiseaseMasterOnTheDiseaseLines) {
  struct Case {
    const char* name;
    std::string diseases;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"every disease unpaid: told on the first", Sy("9999701") + Sy("9999702"), {"3 9999701"}},
      {"one paid beside them", Sy("9999701") + Sy("8830417"), {}},
      {"one the master does not hold beside them", Sy("9999701") + Sy("1234567"), {}},
      {"alone without a modifier", Sy("8830417") + Sy("8290015"), {"4 8290015"}},
      {"with a modifier", Sy("8290015", "2056"), {}},
      {"with a suffix only", Sy("8290015", "8002"), {}},
      {"with a modifier the master does not hold", Sy("8290015", "2999"), {"3 8290015"}},
      {"with one held after one not", Sy("8290015", "29992056"), {}},
      {"a disease that may stand alone", Sy("8830417"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::DiseaseMaster, Re("1112"), Ho(1) + c.diseases + Line("SI", "190000003")), c.found);
  }
}

// Column 8 (a quantity needed) and columns 31, 33, 35 (the lowest quantity billed).
TEST_F(NationalRulesTest, QuantityByTheUnitAndTheSteps) {
  struct Case {
    const char* code;
    const char* quantity;
    bool found;
  };
  const Case cases[] = {
      {"160000010", "", true},      // a unit and no quantity
      {"160000010", "0", false},
      {"160000010", "12", false},
      {"160000010", "1.5", true},   // no whole number
      {"114000970", "60", true},    // 90 − 30
      {"114000970", "61", false},
      {"114000970", "", true},
      {"170032050", "0", true},     // 1 − 1, 上下限エラー処理 3
      {"170032050", "1", false},
      {"160000011", "0", false},    // 上下限エラー処理 1: billed at the base points
      {"190000003", "", false},     // needing none
      {"190000003", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " quantity " + c.quantity);
    EXPECT_EQ(Found(FindingKind::Quantity, Re("1112"), Ho(1) + Sy("8830417") + Line("SI", c.code, 1, 1, c.quantity))
                  .size(),
              c.found ? 1u : 0u);
  }
}

TEST_F(NationalRulesTest, TheNotesOfWhatAProcedureNeedsNameTheColumns) {
  const Receipt receipt =
      MakeReceipt(Re("1112"), Ho(1) + Sy("9999701") + Sy("9999702") + Line("SI", "113002850") +
                                  Line("SI", "130000110") + Line("SI", "114000970", 1, 1, "60") +
                                  Line("SI", "160000010") + Line("TO", "700020000") + "CO,11,1,899999999,\r\n");
  const Receipt alone = MakeReceipt(Re("1112"), Ho(1) + Sy("8290015"));
  std::vector<std::string> notes;
  for (const Receipt* r : {&receipt, &alone})
    for (const Finding& f : CheckReceipt(*r, Masters{}, settings_))
      if (NeedsNationalMasters(f.Kind)) notes.push_back(std::string(FindingKindName(f.Kind)) + " " + U(f.Note));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "disease-master 傷病名 2 件のすべてが保険請求外の傷病名です（保険請求外区分 1）",
                       "disease-requirement 傷病名関連区分 7: てんかん指導料の対象の傷病名（特定疾患等対象区分 "
                       "07・08）がレセにありません",
                       "drug-requirement 医薬品関連区分 4: 生物学的製剤の医薬品（医薬品マスタの生物学的製剤 "
                       "1）がレセにありません",
                       "quantity 数量 60 は 下限値 90 － きざみ値 30 = 60 以下で、算定できません（上下限エラー処理 2）",
                       "quantity 数量データの要る診療行為（データ規格コード 1）に数量がありません",
                       "retired-code 特定器材コードは 2024/03/31 までで廃止されています（診療月 2024/05）",
                       "retired-code 全国のコメントマスタにないコードです",
                       "disease-master 部位等の修飾語と組み合わせる傷病名（単独使用禁止区分 01）に修飾語がありません",
                   }));
}

TEST_F(NationalRulesTest, VisitCountAgainstTheVisitDays) {
  struct Case {
    const char* name;
    std::string re;
    std::string lines;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"初診 1 + 再診 2 = 3 days", Re("1112"), Ho(3) + Line("SI", "111000110", 1) + Line("SI", "112007410", 2), {}},
      {"初診 1 + 再診 3 > 3 days, on the line that passes them", Re("1112"),
       Ho(3) + Line("SI", "111000110", 1) + Line("SI", "112007410", 3), {"4 112007410"}},
      {"at most once a visit day, equal", Re("1112"), Ho(3) + Line("SI", "190000004", 3), {}},
      {"at most once a visit day, above", Re("1112"), Ho(3) + Line("SI", "190000004", 4), {"3 190000004"}},
      {"a KO claiming more days than the HO", Re("1122"),
       Ho(2) + "KO,12345678,1234567,,3,1000\r\n" + Line("SI", "112007410", 3), {}},
      {"an inpatient receipt", Re("1111"), Ho(3) + Line("SI", "112007410", 9), {}},
      {"other procedures", Re("1112"), Ho(1) + Line("SI", "190000003", 5), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::VisitCount, c.re, c.lines), c.found);
  }
}

TEST_F(NationalRulesTest, AgeLimitOnTheDayBilled) {
  struct Case {
    const char* code;
    const char* birth;
    int day;  // of May 2024
    bool found;
  };
  const Case cases[] = {
      {"190000010", "20180510", 9, true},    // the last day of five
      {"190000010", "20180510", 10, false},  // the sixth birthday
      {"190000011", "20090510", 9, false},   // the last day of fourteen
      {"190000011", "20090510", 10, true},   // fifteen
      {"190000012", "20240501", 28, false},  // 27 days old
      {"190000012", "20240501", 29, true},   // 28 days old
      {"190000015", "20240501", 28, true},
      {"190000015", "20240501", 29, false},
      {"190000013", "20210501", 1, true},    // three reached on 2024/04/30: from 2024/05/01 no more
      {"190000013", "20210502", 31, false},  // reached on 2024/05/01: up to 2024/05/31
      {"190000014", "20180401", 1, true},    // at school since 2024/04/01
      {"190000014", "20180402", 31, false},  // at school from 2025/04/01
      {"190000010", "20180510", 0, false},   // no day marked: not judged
      {"190000003", "20240501", 1, false},   // no bounds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " born " + c.birth + " day " + std::to_string(c.day));
    EXPECT_EQ(Found(FindingKind::AgeLimit, Re("1112", c.birth), Ho(1) + Line("SI", c.code, 1, c.day)).size(),
              c.found ? 1u : 0u);
  }
}

TEST_F(NationalRulesTest, InstitutionKindByTheSetting) {
  struct Case {
    const char* code;
    bool hospital;
    bool found;
  };
  const Case cases[] = {
      {"190000020", false, true},   // hospitals only, billed by a clinic
      {"190000020", true, false},
      {"190000021", false, false},  // clinics only
      {"190000021", true, true},
      {"190000022", false, false},  // 短期滞在手術等基本料３: neither
      {"190000022", true, false},
      {"190000003", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.hospital ? " hospital" : " clinic"));
    settings_.Hospital = c.hospital;
    EXPECT_EQ(Found(FindingKind::InstitutionKind, Re("1112"), Ho(1) + Line("SI", c.code)).size(), c.found ? 1u : 0u);
  }
}

TEST_F(NationalRulesTest, AgeAdditionByTheBandOfItsBase) {
  struct Case {
    const char* name;
    const char* birth;
    std::string lines;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"乳幼児加算 at 27 days, its base's band from 28 days", "20240501",
       OnDays("190000030", {28}) + OnDays("190000032", {28}), {"4 190000032"}},
      {"乳幼児加算 at 28 days", "20240501", OnDays("190000030", {29}) + OnDays("190000032", {29}), {}},
      {"新生児加算 at 27 days", "20240501", OnDays("190000030", {28}) + OnDays("190000031", {28}), {}},
      {"新生児加算 at 28 days", "20240501", OnDays("190000030", {29}) + OnDays("190000031", {29}), {"4 190000031"}},
      {"乳幼児加算 at 27 days with a base whose band starts at birth", "20240501",
       OnDays("190000033", {28}) + OnDays("190000032", {28}), {}},
      {"乳幼児加算 with its base on another day: any band of the master", "20240501",
       OnDays("190000030", {2}) + OnDays("190000032", {28}), {}},
      {"the last day of two years", "20210502", OnDays("190000030", {1}) + OnDays("190000032", {1}), {}},
      {"the third birthday", "20210502", OnDays("190000030", {2}) + OnDays("190000032", {2}), {"4 190000032"}},
      {"the third birthday on the second of its days", "20210502",
       OnDays("190000030", {1, 2}) + OnDays("190000032", {1, 2}), {"4 190000032"}},
      {"幼児加算 on the last day of two years", "20210502", OnDays("190000034", {1}) + OnDays("190000035", {1}),
       {"4 190000035"}},
      {"幼児加算 at three", "20210502", OnDays("190000034", {2}) + OnDays("190000035", {2}), {}},
      {"no day marked: not judged", "19600101", OnDays("190000030", {}) + OnDays("190000032", {}), {}},
      {"born after the day: the date check's", "20240520", OnDays("190000030", {2}) + OnDays("190000032", {2}), {}},
      {"a base is no add-on", "19600101", OnDays("190000030", {2}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::AgeAddition, Re("1112", c.birth), Ho(2) + c.lines), c.found);
  }
}

TEST_F(NationalRulesTest, AdditionBaseOnTheSameDay) {
  struct Case {
    const char* name;
    std::string re;
    std::string lines;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"乳幼児加算（再診） with 再診 on its day", Re("1112"), OnDays("112007410", {1}) + OnDays("112000970", {1}), {}},
      {"with another base of its 注加算コード", Re("1112"), OnDays("112008350", {1}) + OnDays("112000970", {1}), {}},
      {"on another day than its base", Re("1112"), OnDays("112007410", {1}) + OnDays("112000970", {2}),
       {"4 112000970"}},
      {"on two days, its base on one", Re("1112"), OnDays("112007410", {1}) + OnDays("112000970", {1, 2}),
       {"4 112000970"}},
      {"with the base of another 注加算コード", Re("1112"), OnDays("111000110", {1}) + OnDays("112000970", {1}),
       {"4 112000970"}},
      {"alone", Re("1112"), OnDays("112000970", {1}), {"3 112000970"}},
      {"marking no day, its base on the receipt", Re("1112"), OnDays("112007410", {3}) + OnDays("112000970", {}), {}},
      {"marking no day, no base", Re("1112"), OnDays("111000110", {3}) + OnDays("112000970", {}), {"4 112000970"}},
      {"its base marking no day", Re("1112"), OnDays("112007410", {}) + OnDays("112000970", {5}), {}},
      {"two add-ons of one 通番 on one day: the later", Re("1112"),
       OnDays("112007410", {1}) + OnDays("112016070", {1}) + OnDays("112015670", {1}), {"5 112015670"}},
      {"two add-ons of one 通番 on two days", Re("1112"),
       OnDays("112007410", {1, 2}) + OnDays("112016070", {1}) + OnDays("112015670", {2}), {}},
      {"two add-ons of two 通番", Re("1112"),
       OnDays("112007410", {1}) + OnDays("112016070", {1}) + OnDays("112000970", {1}), {}},
      {"one add-on on two lines is not two of one 通番", Re("1112"),
       OnDays("112007410", {1}) + OnDays("112016070", {1}) + OnDays("112016070", {1}), {}},
      {"an add-on with no 注加算コード is not judged", Re("1112"), OnDays("190000032", {1}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::AdditionBase, c.re, Ho(2) + c.lines), c.found);
  }
}

TEST_F(NationalRulesTest, JudgementFeeOnceAMonthWithATestOfItsGroup) {
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"尿・糞便等検査判断料 with 尿蛋白", OnDays("160000410", {1}) + OnDays("160061710", {1}), {}},
      {"with a test of its group on another day", OnDays("160000410", {9}) + OnDays("160061710", {1}), {}},
      {"with 尿一般 only, which has no judgement fee", OnDays("160000310", {1}) + OnDays("160061710", {1}),
       {"4 160061710"}},
      {"with a test of another group", OnDays("160017410", {1}) + OnDays("160061710", {1}), {"4 160061710"}},
      {"alone", OnDays("160061710", {1}), {"3 160061710"}},
      {"twice on one line", OnDays("160017410", {1}) + OnDays("160061910", {1, 20}), {"4 160061910"}},
      {"twice on two lines: the later", OnDays("160017410", {1}) + OnDays("160061910", {1}) + OnDays("160061910", {20}),
       {"5 160061910"}},
      {"two groups once each", OnDays("160000410", {1}) + OnDays("160017410", {1}) + OnDays("160061710", {1}) +
                                   OnDays("160061910", {1}), {}},
      {"病理判断料 with a test of 組織診断", OnDays("190000041", {1}) + OnDays("160062310", {1}), {}},
      {"組織診断料 with a test of 病理診断", OnDays("160060510", {1}) + OnDays("160155110", {1}), {}},
      {"組織診断料 with a test of 細胞診断", OnDays("190000042", {1}) + OnDays("160155110", {1}), {"4 160155110"}},
      {"病理判断料 with 組織診断料", OnDays("190000041", {1}) + OnDays("160155110", {1}) + OnDays("160062310", {2}),
       {"5 160062310"}},
      {"組織診断料 with 細胞診断料", OnDays("190000041", {1}) + OnDays("190000042", {1}) + OnDays("160155110", {1}) +
                                      OnDays("160185210", {1}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::JudgementFee, Re("1112"), Ho(2) + c.lines), c.found);
  }
}

TEST_F(NationalRulesTest, ManagementAdditionNotOnTheDayOfAProcedureThatExcludesIt) {
  struct Case {
    const char* name;
    std::string lines;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"外来管理加算 with 創傷処置 on its day", OnDays("140000610", {4}) + OnDays("112011010", {4}), {"4 112011010"}},
      {"on another day", OnDays("140000610", {4}) + OnDays("112011010", {5}), {}},
      {"on two days, one with 創傷処置", OnDays("140000610", {5}) + OnDays("112011010", {4, 5}), {"4 112011010"}},
      {"創傷処置 marking no day: not judged", OnDays("140000610", {}) + OnDays("112011010", {4}), {}},
      {"with a procedure that allows it", OnDays("160000410", {4}) + OnDays("112011010", {4}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(FindingKind::ManagementAddition, Re("1112"), Ho(2) + c.lines), c.found);
  }
}

// The rules between the lines of a receipt: what each note says, and each
// turned off alone.
TEST_F(NationalRulesTest, TheRulesBetweenLinesNameTheirFiguresAndTurnOff) {
  const std::string lines = Ho(2) + OnDays("190000020", {1}) +                      // line 3
                            OnDays("190000030", {1}) + OnDays("190000032", {1}) +   // 4, 5
                            OnDays("112007410", {1}) + OnDays("112000970", {2}) +   // 6, 7
                            OnDays("160017410", {1}) + OnDays("160061710", {1}) +   // 8, 9
                            OnDays("160061910", {1, 2}) +                           // 10
                            OnDays("140000610", {2}) + OnDays("112011010", {2});    // 11, 12
  const std::string re = Re("1112", "19600101");
  std::vector<std::string> notes;
  for (const Finding& f : CheckReceipt(MakeReceipt(re, lines), Masters{}, settings_))
    if (f.Kind >= FindingKind::InstitutionKind && f.Kind <= FindingKind::ManagementAddition)
      notes.push_back(std::to_string(f.Line) + " " + std::string(FindingKindName(f.Kind)) + " " + U(f.Note));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "3 institution-kind 病院に限る診療行為を診療所（quillet.ini の institution=clinic）が算定しています",
                       "5 age-addition 年齢加算の年齢の帯（生後28日以上、3歳未満）の外です: 2024/05/01 に 64歳（生年月日 "
                       "1960/01/01）",
                       "7 addition-base 注加算の基本となる診療行為（注加算コード 1201: 112007410、112008350）が "
                       "2024/05/02 にありません",
                       "9 judgement-fee 判断料のグループ 1「尿・糞便等検査」の検査がこのレセプトにありません",
                       "10 judgement-fee 判断料は月1回です: グループ 3「生化学的検査（Ⅰ）」の判断料が 2 回あります",
                       "12 management-addition 外来管理加算を算定できない診療行為 140000610（11行目）と同じ日（2024/05/02）です",
                   }));
  const FindingKind kinds[] = {FindingKind::InstitutionKind, FindingKind::AgeAddition, FindingKind::AdditionBase,
                               FindingKind::JudgementFee, FindingKind::ManagementAddition};
  for (FindingKind kind : kinds) {
    SCOPED_TRACE(std::string(FindingKindName(kind)));
    EXPECT_FALSE(Found(kind, re, lines).empty());
    settings_.Enabled[static_cast<std::size_t>(kind)] = false;
    EXPECT_TRUE(Found(kind, re, lines).empty());
    for (FindingKind other : kinds)
      if (other != kind) EXPECT_FALSE(Found(other, re, lines).empty()) << FindingKindName(other);
    settings_.Enabled[static_cast<std::size_t>(kind)] = true;
  }
  settings_.National = nullptr;
  for (FindingKind kind : kinds) EXPECT_TRUE(Found(kind, re, lines).empty());
}

TEST_F(NationalRulesTest, TheNoteNamesTheFigures) {
  const Receipt receipt = MakeReceipt(Re("1112", "20180510"), Ho(3) + Line("SI", "190000010", 1, 9) +
                                                                  Line("SI", "190000005") + Line("SI", "190000004", 4));
  std::vector<std::string> notes;
  for (const Finding& f : CheckReceipt(receipt, Masters{}, settings_))
    if (NeedsNationalMasters(f.Kind)) notes.push_back(U(f.Note));
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "算定できる年齢（6歳以上）の外です: 2024/05/09 に 5歳（生年月日 2018/05/10）",
                       "診療行為コードは 2024/04/30 までで廃止されています（診療月 2024/05）",
                       "実日数以下で算定する診療行為の回数 4 が実日数 3 を超えます",
                   }));
}

TEST_F(NationalRulesTest, EachRuleTurnsOffAndNoneRunsWithoutTheMasters) {
  const std::string lines = Ho(1) + Sy("8290015") + Line("SI", "190000001") + Line("SI", "199999999") +
                            Line("SI", "190000004", 2) + Line("SI", "190000012", 1, 31) + Line("SI", "113001810") +
                            Line("SI", "130000110") + Line("SI", "160000010");
  const std::string re = Re("1112", "20240501");
  const FindingKind kinds[] = {FindingKind::CareSetting,        FindingKind::RetiredCode,     FindingKind::VisitCount,
                               FindingKind::AgeLimit,           FindingKind::DiseaseRequirement,
                               FindingKind::DrugRequirement,    FindingKind::DiseaseMaster,   FindingKind::Quantity};
  for (FindingKind kind : kinds) {
    SCOPED_TRACE(std::string(FindingKindName(kind)));
    EXPECT_EQ(Found(kind, re, lines).size(), 1u);
    settings_.Enabled[static_cast<std::size_t>(kind)] = false;
    EXPECT_TRUE(Found(kind, re, lines).empty());
    settings_.Enabled[static_cast<std::size_t>(kind)] = true;
  }
  settings_.National = nullptr;
  for (FindingKind kind : kinds) EXPECT_TRUE(Found(kind, re, lines).empty());
}

TEST(NationalMastersLoad, TheNewestFileOfEachNameAndTheRowsThatCannotBeRead) {
  TempDir dir;
  WriteSjis(dir / "s_ALL20230101.csv", ProcedureRow({"190000001", "1"}));
  WriteSjis(dir / "s_ALL20240531.csv", ProcedureRow({"190000002", "2"}) + "\"0\",\"S\",\"19000\r\n" +
                                           ProcedureRow({"1900000x3"}) + ProcedureRow({"190000004", "0", "1"}));
  WriteSjis(dir / "s_ALL2024.csv", ProcedureRow({"190000009"}));  // no date in the name
  WriteSjis(dir / "y_ALL20240321.csv", DrugRow("620000001", "20240331"));
  // A comment's code stands after its last day; a row cut short before the
  // code, a flag that is no number, and rows out of the codes' order.
  WriteSjis(dir / "c_ALL20230801.csv", CommentRow("820100002", "99999999") +
                                           Row(22, {{2, "C"}, {22, "99999999"}}) + CommentRow("810000001", "20240430"));
  WriteSjis(dir / "t_ALL20240315.csv", MaterialRow("700020000", "99999999") + MaterialRow("700010000", "99999999") +
                                           MaterialRow("700010000", "20200101"));
  WriteSjis(dir / "z_20250601.txt", ModifierRow("8002") + ModifierRow("2056"));
  WriteSjis(dir / "z_20240601.txt", ModifierRow("1111"));
  NationalMasters national;
  national.Load(dir.path(), S("マスタ"));
  std::vector<std::string> problems;
  for (const FileError& p : national.Problems()) problems.push_back(U(Describe(p)));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "s_ALL20240531.csv 2行目 3項目: 読めない項目です。この行は使いません",
                          "s_ALL20240531.csv 3行目 3項目: 読めない項目です。この行は使いません",
                          "マスタ: b_*.txt がありません。この表による確認はしません",
                          "c_ALL20230801.csv 2行目 23項目: 読めない項目です。この行は使いません",
                      }));
  // Kept sorted by code, the first row of a code: the comment's code read from its own column.
  EXPECT_EQ(national.CommentCount(), 2u);
  ASSERT_NE(national.FindComment(810000001), nullptr);
  EXPECT_EQ(national.FindComment(810000001)->AbolishedOn, 20240430);
  EXPECT_EQ(national.MaterialCount(), 2u);
  ASSERT_NE(national.FindMaterial(700010000), nullptr);
  EXPECT_EQ(national.FindMaterial(700010000)->AbolishedOn, kNeverAbolished);
  EXPECT_NE(national.FindModifier(2056), nullptr);
  EXPECT_EQ(national.FindModifier(1111), nullptr);  // only in the older file
  EXPECT_EQ(national.ProcedureCount(), 2u);
  EXPECT_EQ(national.FindProcedure(190000001), nullptr);  // only in the older file
  ASSERT_NE(national.FindProcedure(190000004), nullptr);
  EXPECT_EQ(national.FindProcedure(190000004)->VisitDays, 1);
  EXPECT_EQ(national.FindProcedure(190000002)->Setting, CareSetting::OutpatientOnly);
  ASSERT_NE(national.FindDrug(620000001), nullptr);
  EXPECT_EQ(national.FindDrug(620000001)->AbolishedOn, 20240331);
  EXPECT_FALSE(national.HasDiseases());
  ASSERT_EQ(national.Files().size(), 5u);
  EXPECT_EQ(national.Files()[0].Name, "s_ALL20240531.csv");
  EXPECT_EQ(national.Files()[0].Date, 20240531);
}

TEST(NationalMastersLoad, TheColumnsOfTheRulesBetweenLines) {
  TempDir dir;
  WriteSjis(dir / "s_ALL20240531.csv",
            ProcedureRow({"112007410", "0", "2", "00", "00", "99999999", {{68, "1"}, {38, "1201"}, {39, "0"}, {19, "0"}}}) +
                ProcedureRow({"112016070", "0", "0", "00", "00", "99999999", {{68, "7"}, {38, "1201"}, {39, "B"}, {19, "2"}}}) +
                ProcedureRow({"111000110", "0", "2", "00", "00", "99999999", {{68, "1"}, {38, "1101"}, {39, "0"}}}) +
                ProcedureRow({"112008350", "0", "2", "00", "00", "99999999", {{68, "3"}, {38, "1201"}, {39, "0"}}}) +
                ProcedureRow({"160061710", "0", "0", "00", "00", "99999999", {{50, "2"}, {51, "17"}, {56, "1"}}}) +
                ProcedureRow({"160064510", "0", "0", "00", "00", "99999999",
                              {{100, "00"}, {101, "AA"}, {102, "160185970"}, {103, "AA"}, {104, "03"}, {105, "160186070"}}}) +
                ProcedureRow({"160068410", "0", "0", "00", "00", "99999999", {{100, "AA"}, {101, "03"}, {102, "160186070"}}}) +
                // Rows that cannot be read: a 通番 of two characters, a 注加算コード of letters, an add-on code of 8 digits.
                ProcedureRow({"190000001", "0", "0", "00", "00", "99999999", {{39, "10"}}}) +
                ProcedureRow({"190000002", "0", "0", "00", "00", "99999999", {{38, "12a"}}}) +
                ProcedureRow({"190000003", "0", "0", "00", "00", "99999999", {{100, "00"}, {101, "03"}, {102, "16018607"}}}) +
                ProcedureRow({"160186070"}) + ProcedureRow({"160185970"}));
  NationalMasters national;
  national.Load(dir.path(), "m");
  std::vector<std::string> problems;
  for (const FileError& p : national.Problems()) problems.push_back(U(Describe(p)));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "s_ALL20240531.csv 8行目 39項目: 読めない項目です。この行は使いません",
                          "s_ALL20240531.csv 9行目 38項目: 読めない項目です。この行は使いません",
                          "s_ALL20240531.csv 10行目 102項目: 読めない項目です。この行は使いません",
                          "m: y_ALL*.csv がありません。この表による確認はしません",
                          "m: t_ALL*.csv がありません。この表による確認はしません",
                          "m: b_*.txt がありません。この表による確認はしません",
                          "m: z_*.txt がありません。この表による確認はしません",
                          "m: c_ALL*.csv がありません。この表による確認はしません",
                      }));
  EXPECT_EQ(national.FindProcedure(190000003), nullptr);
  const NationalProcedure* addOn = national.FindProcedure(112016070);
  ASSERT_NE(addOn, nullptr);
  EXPECT_TRUE(addOn->IsAddOn());
  EXPECT_EQ(addOn->AddOnGroup, 1201);
  EXPECT_EQ(addOn->AddOnSerial, 'B');
  EXPECT_EQ(addOn->Institution, InstitutionKind::ClinicOnly);
  EXPECT_TRUE(national.FindProcedure(112008350)->IsBase());  // 合成項目
  const NationalProcedure* fee = national.FindProcedure(160061710);
  EXPECT_EQ(fee->TestJudgement, kJudgementFee);
  EXPECT_EQ(fee->TestGroup, 17);
  EXPECT_EQ(fee->ManagementAddition, kExcludesManagement);
  const std::span<const std::int32_t> bases = national.BasesOf(1201);
  EXPECT_EQ(std::vector<std::int32_t>(bases.begin(), bases.end()), (std::vector<std::int32_t>{112007410, 112008350}));
  EXPECT_TRUE(national.BasesOf(1301).empty());
  // An add-on named by two bases has a band of each; the bases know they name some.
  std::vector<std::string> bands;
  for (const NationalAgeBand& b : national.AgeBandsOf(160186070))
    bands.push_back(std::to_string(b.Base) + " " + std::string(b.Lower.begin(), b.Lower.end()) + "-" +
                    std::string(b.Upper.begin(), b.Upper.end()));
  EXPECT_EQ(bands, (std::vector<std::string>{"160064510 AA-03", "160068410 AA-03"}));
  EXPECT_EQ(national.AgeBandsOf(160185970).size(), 1u);
  EXPECT_TRUE(national.FindProcedure(160186070)->AgeAddOn);
  EXPECT_TRUE(national.FindProcedure(160064510)->AgeBase);
  EXPECT_FALSE(national.FindProcedure(160064510)->AgeAddOn);
}

TEST(NationalMastersLoad, QuilletIniSaysWhichKindOfInstitution) {
  TempDir dir;
  struct Case {
    const char* line;
    bool hospital;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"institution=hospital", true, {}},
      {"institution=clinic", false, {}},
      {"institution = hospital ", true, {}},
      {"institution=病院", false,
       {"quillet.ini 1行目: 「institution=病院」は clinic か hospital ではありません。既定の clinic（診療所）で確認します"}},
      {"institution=", false,
       {"quillet.ini 1行目: 「institution=」は clinic か hospital ではありません。既定の clinic（診療所）で確認します"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteSjis(dir / "quillet.ini", std::string(c.line) + "\r\n");
    const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
    EXPECT_EQ(loaded.Settings.Hospital, c.hospital);
    std::vector<std::string> problems;
    for (const FileError& p : loaded.Problems) problems.push_back(U(Describe(p)));
    EXPECT_EQ(problems, c.problems);
  }
  EXPECT_FALSE(DefaultCheckSettings().Hospital);
}

// A large master is read in parts side by side: the rows, the lines named in
// the messages and the first row of a code are those of one reading of the
// whole file.
TEST(NationalMastersLoad, ALargeMasterReadInPartsIsReadAsAWhole) {
  TempDir dir;
  std::string s;
  constexpr int kRows = 9000;  // about 5.8 MB: two parts
  std::vector<int> badLines;
  for (int i = 1; i <= kRows; ++i) {
    const std::string code = std::to_string(190000000 + i);
    if (i % 1500 == 0) {
      s += ProcedureRow({"19000000x"});  // cannot be read
      badLines.push_back(i);
    } else if (i == kRows - 1) {
      s += ProcedureRow({"190000001", "2"});  // a code again, late: the first row stays
    } else {
      s += ProcedureRow({code.c_str(), i % 2 == 0 ? "1" : "0"});
    }
  }
  ASSERT_GT(s.size(), 4u * 1024 * 1024);
  WriteSjis(dir / "s_ALL20240531.csv", s);
  NationalMasters national;
  national.Load(dir.path(), "m");
  std::vector<std::string> problems, expected;
  for (const FileError& p : national.Problems())
    if (p.File == "s_ALL20240531.csv") problems.push_back(U(Describe(p)));
  for (int line : badLines)
    expected.push_back("s_ALL20240531.csv " + std::to_string(line) + "行目 3項目: 読めない項目です。この行は使いません");
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(national.ProcedureCount(), static_cast<std::size_t>(kRows - badLines.size() - 1));
  ASSERT_NE(national.FindProcedure(190000001), nullptr);
  EXPECT_EQ(national.FindProcedure(190000001)->Setting, CareSetting::Any);
  for (int i : {2, 2999, 3001, 4501, 7000, kRows - 2}) {
    SCOPED_TRACE(i);
    const NationalProcedure* row = national.FindProcedure(190000000 + i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Setting, i % 2 == 0 ? CareSetting::InpatientOnly : CareSetting::Any);
  }
}

// A line too long to be a row, in a later part: the rows before it are used,
// none after it, and the message names its line, as one reading would.
TEST(NationalMastersLoad, ALineTooLongEndsTheRowsOfALargeMaster) {
  TempDir dir;
  std::string s;
  constexpr int kRows = 9000, kLong = 7000;
  for (int i = 1; i <= kRows; ++i) {
    if (i == kLong) {
      s += std::string(LineReader::kMaxLineBytes + 10, 'x') + "\r\n";
      continue;
    }
    s += ProcedureRow({std::to_string(190000000 + i).c_str()});
  }
  WriteSjis(dir / "s_ALL20240531.csv", s);
  NationalMasters national;
  national.Load(dir.path(), "m");
  std::vector<std::int64_t> lines;
  for (const FileError& p : national.Problems())
    if (p.File == "s_ALL20240531.csv") lines.push_back(p.Line);
  EXPECT_EQ(lines, std::vector<std::int64_t>{kLong});
  EXPECT_EQ(national.ProcedureCount(), static_cast<std::size_t>(kLong - 1));
  EXPECT_NE(national.FindProcedure(190000000 + kLong - 1), nullptr);
  EXPECT_EQ(national.FindProcedure(190000000 + kLong + 1), nullptr);
}

TEST(NationalMastersLoad, QuilletIniNamesTheFolderAndTellsTheFilesInUse) {
  TempDir dir;
  WriteSjis(dir / "national" / "s_ALL20240531.csv", ProcedureRow({"190000001", "1"}));
  WriteSjis(dir / "quillet.ini", "national-masters=national\r\n");
  const LoadedCheckSettings loaded = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  ASSERT_NE(loaded.Settings.National, nullptr);
  EXPECT_NE(loaded.Settings.National->FindProcedure(190000001), nullptr);
  std::vector<std::string> messages;
  for (const FileError& p : loaded.Problems) messages.push_back(U(Describe(p)));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "national: y_ALL*.csv がありません。この表による確認はしません",
                          "national: t_ALL*.csv がありません。この表による確認はしません",
                          "national: b_*.txt がありません。この表による確認はしません",
                          "national: z_*.txt がありません。この表による確認はしません",
                          "national: c_ALL*.csv がありません。この表による確認はしません",
                      }));
  // The files in use are no problem: they are said where they stay in sight.
  ASSERT_EQ(loaded.InUse.size(), 1u);
  EXPECT_EQ(U(Describe(loaded.InUse[0])), "national: 全国マスタ s_ALL20240531.csv（2024/05/31 版） を使います");
  WriteSjis(dir / "quillet.ini", "national-masters=C:\\none\\\r\n");
  const LoadedCheckSettings none = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  ASSERT_EQ(none.Problems.size(), 1u);
  EXPECT_NE(U(none.Problems[0].Text).find("フォルダがありません"), std::string::npos);
  WriteSjis(dir / "quillet.ini", "national-masters=\r\n");
  const LoadedCheckSettings empty = ReadCheckSettings(dir / "quillet.ini", "quillet.ini");
  EXPECT_EQ(empty.Settings.National, nullptr);
  ASSERT_EQ(empty.Problems.size(), 1u);
  EXPECT_EQ(U(Describe(empty.Problems[0])),
            "quillet.ini 1行目: 「national-masters=」にフォルダが書かれていません。全国マスタによる確認はしません");
  // Without the line the settings hold no masters.
  WriteSjis(dir / "quillet.ini", "visit-days=on\r\n");
  EXPECT_EQ(ReadCheckSettings(dir / "quillet.ini", "quillet.ini").Settings.National, nullptr);
}

// The window judges with the masters quillet.ini names: it says once which
// files it uses, and a finding marks its detail row, or its disease row, with
// its note.
class NationalRulesShown : public ClinicTest {};

TEST_F(NationalRulesShown, TheWindowMarksTheRowAndSaysTheFilesOnce) {
  clinic_.Standard();
  clinic_.File("national/s_ALL20240531.csv",
               ProcedureRow({"111000110", "1"}) + ProcedureRow({"113001810", "0", "0", "00", "00", "99999999", {{25, "5"}}}));
  clinic_.File("national/y_ALL20240321.csv", DrugRow("620000001", "99999999"));
  clinic_.File("national/t_ALL20240315.csv", MaterialRow("700010000", "99999999"));
  clinic_.File("national/b_20240601.txt", DiseaseRow("5319009", "00", "00", "01"));
  clinic_.File("national/z_20250601.txt", ModifierRow("2056"));
  clinic_.File("national/c_ALL20230801.csv", CommentRow("810000001", "99999999"));
  clinic_.File("quillet.ini", "national-masters=national\r\n");
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nHO,06131239,,1,1,298,,,,,,0,\r\n"
                "SY,5319009,20240101,1,,,01,\r\n" + Line("SI", "111000110", 1, 1) + Line("IY", "620000001", 1, 1) +
                Line("SI", "113001810", 1, 1));
  Form1Model& m = Start();
  // No box: the status line says which files are in use.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(U(m.Snapshot().TablesInUseNote),
            "national: 全国マスタ s_ALL20240531.csv（2024/05/31 版）、y_ALL20240321.csv（2024/03/21 "
            "版）、t_ALL20240315.csv（2024/03/15 版）、b_20240601.txt（2024/06/01 版）、z_20250601.txt（2025/06/01 "
            "版）、c_ALL20230801.csv（2023/08/01 版） を使います");
  m.ShowReceiptAt(0, 0, 0);
  const Form1Snapshot shown = m.Snapshot();
  EXPECT_EQ(shown.DetailMarks[1], RowMark::Uncoded);
  EXPECT_NE(U(shown.DetailNotes[1]).find("入院レセプトに限る診療行為が入院外のレセプトにあります"), std::string::npos)
      << U(shown.DetailNotes[1]);
  EXPECT_EQ(shown.DetailMarks[2], RowMark::None);  // the drug is in use
  EXPECT_EQ(shown.DetailMarks[3], RowMark::Uncoded);
  EXPECT_NE(U(shown.DetailNotes[3]).find("特定疾患療養管理料等の対象の傷病名"), std::string::npos)
      << U(shown.DetailNotes[3]);
  // The disease that needs a modifier, recorded alone: its own row.
  EXPECT_EQ(shown.DiseaseMarks[1], RowMark::Uncoded);
  EXPECT_NE(U(shown.DiseaseNotes[1]).find("単独使用禁止区分 01"), std::string::npos) << U(shown.DiseaseNotes[1]);
}

// A rule between lines marks the detail row it tells of; institution= names
// the kind of institution the window judges by.
TEST_F(NationalRulesShown, TheRulesBetweenLinesMarkTheirRows) {
  clinic_.Standard();
  clinic_.File("national/s_ALL20240531.csv",
               ProcedureRow({"112007410", "0", "2", "00", "00", "99999999", Base("1201")}) +
                   ProcedureRow({"112000970", "0", "0", "00", "00", "99999999", AddOn("1201", "1")}) +
                   ProcedureRow({"111000110", "0", "2", "00", "00", "99999999", {{19, "2"}}}));
  clinic_.File("quillet.ini", "national-masters=national\r\ninstitution=hospital\r\n");
  clinic_.Claim("RE,1,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\nHO,06131239,,1,2,298,,,,,,0,\r\n"
                "SY,5319009,20240101,1,,,01,\r\n" + Line("SI", "111000110", 1, 1) + Line("SI", "112007410", 1, 1) +
                Line("SI", "112000970", 1, 2));
  Form1Model& m = Start();
  m.ShowReceiptAt(0, 0, 0);
  const Form1Snapshot shown = m.Snapshot();
  EXPECT_EQ(shown.DetailMarks[1], RowMark::Uncoded);
  EXPECT_NE(U(shown.DetailNotes[1]).find("診療所に限る診療行為を病院"), std::string::npos) << U(shown.DetailNotes[1]);
  // The base on its own day is told nothing by the national rules.
  EXPECT_EQ(U(shown.DetailNotes[2]).find("全国"), std::string::npos) << U(shown.DetailNotes[2]);
  EXPECT_EQ(U(shown.DetailNotes[2]).find("注加算"), std::string::npos) << U(shown.DetailNotes[2]);
  EXPECT_EQ(shown.DetailMarks[3], RowMark::Uncoded);
  EXPECT_NE(U(shown.DetailNotes[3]).find("注加算コード 1201: 112007410"), std::string::npos) << U(shown.DetailNotes[3]);
}

// The real outpatient claim file against the payers' full masters of 2024.
TEST(NationalRulesRealData, TheRealClaimFileKeepsItsFindings) {
  const std::filesystem::path masters = FullNationalMastersDir(SharedData());
  const std::filesystem::path claims = RealClaimFile(SharedData());
  std::error_code ec;
  if (!std::filesystem::is_directory(masters, ec) || !std::filesystem::is_regular_file(claims, ec))
    GTEST_SKIP() << "real data not found under " << SharedData()
                 << " (national-masters-full-2024/ and real-claims/RECEIPTC_GAIRAI_SAMPLE.UKE)";
  auto national = std::make_shared<NationalMasters>();
  national->Load(masters, "national-masters-full-2024");
  for (const FileError& p : national->Problems()) ADD_FAILURE() << U(Describe(p));
  EXPECT_GT(national->ProcedureCount(), 9000u);
  EXPECT_GT(national->DrugCount(), 15000u);
  EXPECT_GT(national->DiseaseCount(), 20000u);
  EXPECT_GT(national->MaterialCount(), 1000u);
  EXPECT_GT(national->ModifierCount(), 2000u);
  EXPECT_GT(national->CommentCount(), 3000u);
  CheckSettings settings;
  settings.National = national;
  ClaimFile file;
  ASSERT_TRUE(file.Open(claims));
  // Per kind, "line code" of each finding.
  std::map<std::string, std::vector<std::string>> found;
  const Status checked = CheckEveryReceipt(file, Masters{}, [&](const Receipt&, const std::vector<Finding>& findings) {
    for (const Finding& f : findings)
      if (NeedsNationalMasters(f.Kind))
        found[std::string(FindingKindName(f.Kind))].push_back(std::to_string(f.Line) + " " + f.Code);
    return true;
  }, nullptr, settings);
  ASSERT_TRUE(checked);
  using Lines = std::vector<std::string>;
  // An outpatient file: no procedure of inpatients only.
  EXPECT_EQ(found["care-setting"], Lines{});
  // The file is of October 2021: codes of then that the 2024 master no longer holds.
  // Comments of then that the comment master of 2023 no longer holds (小児食物アレルギー負荷検査).
  EXPECT_EQ(found["retired-code"],
            (Lines{"58 111014070", "64 111014070", "97 113033370", "99 113033270", "113 113033370", "114 113033270",
                   "119 113033370", "120 113033270", "343 120002570", "350 120003270", "395 113033370",
                   "397 113033270", "406 113033370", "407 113033270", "414 113000810", "420 113000810",
                   "422 113009910", "506 820190040", "512 850190040", "520 850190040", "527 850190040",
                   "534 820190040", "538 113000810", "540 113009910"}));
  // 初診料 with 再診料 on one visit day; 再診料 twice with 小児科外来診療料 on two; 初診料 with
  // 小児科外来診療料（初診時） on one.
  EXPECT_EQ(found["visit-count"], (Lines{"9 112007410", "98 113003610", "396 113003510"}));
  // 乳幼児加算 (28 days to 3 years) for a patient of 29; 小児科外来診療料 (below the month after
  // six) at six and at eleven; 幼児加算 (3 to 6) at two.
  EXPECT_EQ(found["age-limit"], (Lines{"47 160155390", "48 160155390", "50 160155390", "53 160155390",
                                       "98 113003610", "421 113003710", "423 113003810", "458 170034170"}));
  // No procedure of hospitals only (the file is judged as a clinic's).
  EXPECT_EQ(found["institution-kind"], Lines{});
  // 乳幼児加算（生体検査） (its bases' band 生後28日 to 3 years) for a patient of 29, and 幼児加算
  // (3 to 6) at two: the add-ons age-limit finds by their own ages, here by their bases' bands. A
  // 乳幼児加算 billed before the birth date is the date check's.
  EXPECT_EQ(found["age-addition"],
            (Lines{"47 160155390", "48 160155390", "50 160155390", "53 160155390", "458 170034170"}));
  // Every add-on with a 注加算コード has its base on its day.
  EXPECT_EQ(found["addition-base"], Lines{});
  // 尿・糞便等検査判断料 with 尿一般 only (D000 bears no judgement fee: column 50 = 0) twice; 血液学的検査
  // 判断料 with the tests of 生化学的検査（Ⅰ） only; 生化学的検査（Ⅰ）判断料 on two days.
  EXPECT_EQ(found["judgement-fee"], (Lines{"131 160061710", "138 160061810", "225 160061910", "310 160061710"}));
  // 外来管理加算 is billed on days without a procedure that excludes it.
  EXPECT_EQ(found["management-addition"], Lines{});
  // てんかん指導料 on the receipt of no disease at all (receipt 9).
  EXPECT_EQ(found["disease-requirement"], Lines{"96 113002850"});
  // No procedure of the file needs a drug of a kind; every disease may stand
  // alone or has its modifier and one at least is paid for; the quantities
  // the masters ask for are there and above their lowest.
  EXPECT_EQ(found["drug-requirement"], Lines{});
  EXPECT_EQ(found["disease-master"], Lines{});
  EXPECT_EQ(found["quantity"], Lines{});
}

}  // namespace
}  // namespace quillet::test
