// Cutting claim lines into kind, rest and numbered fields.
#include <gtest/gtest.h>

#include "receipt/claim_line.hpp"

namespace quillet {
namespace {

TEST(ClaimLine, KindIsTheTextBeforeTheFirstComma) {
  EXPECT_EQ(ParseClaimLine("RE,1,2").Kind, "RE");
  EXPECT_EQ(ParseClaimLine("RE,1,2").Rest, "1,2");
  // A line without a comma has no kind, so "RE" alone starts no receipt.
  EXPECT_EQ(ParseClaimLine("RE").Kind, "");
  EXPECT_EQ(ParseClaimLine("re,1").Kind, "re");
}

TEST(ClaimLine, SplitWithAndWithoutTheLastField) {
  struct Case {
    const char* rest;
    bool takeLast;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      // SY: code, date, outcome, two empty fields, main mark, final comma.
      {"8833421,20240101,1,,,01,", true, {"8833421", "20240101", "1", "", "", "01"}},
      {"8833421,20240101,1,,,01,", false, {"8833421", "20240101", "1", "", "", "01"}},
      // CO whose text has no comma after it.
      {"21,1,850100001,ABC", true, {"21", "1", "850100001", "ABC"}},
      {"21,1,850100001,ABC", false, {"21", "1", "850100001"}},
      {"", true, {}},
      {",", true, {""}},
      {"a,,b", true, {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    ClaimFields f = SplitClaimFields(c.rest, c.takeLast);
    EXPECT_EQ(f.All(), c.fields) << c.rest << " takeLast=" << c.takeLast;
  }
}

TEST(ClaimLine, FieldsAreNumberedFromTwo) {
  ClaimFields f = SplitClaimFields("21,1,850100001,ABC", true);
  EXPECT_EQ(f[2], "21");
  EXPECT_EQ(f[5], "ABC");
  EXPECT_TRUE(f.Has(5));
  EXPECT_FALSE(f.Has(6));
  EXPECT_EQ(f[6], "");
  EXPECT_EQ(f.Last(), 5);
}

}  // namespace
}  // namespace quillet
