// Cutting claim lines into kind and numbered fields, with and without the
// field after the last comma (the detail readers take it, the header readers not).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receipt/claim_record.hpp"

namespace quillet {
namespace {

TEST(ClaimLine, KindIsTheTextBeforeTheFirstComma) {
  EXPECT_EQ(ClaimRecord("RE,1,2", 1).Kind(), "RE");
  // A line without a comma has no kind, so "RE" alone starts no receipt.
  EXPECT_EQ(ClaimRecord("RE", 1).Kind(), "");
  EXPECT_EQ(ClaimRecord("re,1", 1).Kind(), "re");
}

TEST(ClaimLine, FieldsWithAndWithoutTheLastField) {
  struct Case {
    const char* line;
    std::vector<std::string> taken;   // fields 2 .. Last()
    std::vector<std::string> closed;  // fields 2 .. closed by a comma
  };
  const Case cases[] = {
      // SY: code, date, outcome, two empty fields, main mark, final comma.
      {"SY,8833421,20240101,1,,,01,", {"8833421", "20240101", "1", "", "", "01"},
       {"8833421", "20240101", "1", "", "", "01"}},
      // CO whose text has no comma after it.
      {"CO,21,1,850100001,ABC", {"21", "1", "850100001", "ABC"}, {"21", "1", "850100001"}},
      {"CO,", {}, {}},
      {"CO,,", {""}, {""}},
      {"CO,a,,b", {"a", "", "b"}, {"a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ClaimRecord r(c.line, 1);
    std::vector<std::string> taken, closed;
    for (int n = 2; n <= r.Last(); ++n) {
      EXPECT_TRUE(r.Has(n));
      taken.emplace_back(r[n]);
    }
    for (int n = 2; r.Closed(n); ++n) closed.emplace_back(r.ClosedField(n));
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(closed, c.closed);
    EXPECT_FALSE(r.Has(r.Last() + 1));
    EXPECT_EQ(r[r.Last() + 1], "");
  }
}

}  // namespace
}  // namespace quillet
