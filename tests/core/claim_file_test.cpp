// The claim file below the windows: records cut into fields, receipts sorted by
// kind with their true line numbers, the index, and reading one or all receipts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receipt/claim_file.hpp"
#include "receipt/receipt_layout.hpp"
#include "receipt/record_views.hpp"
#include "text/number.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

TEST(ClaimRecord, FieldsAsEveryReaderCutsThem) {
  struct Case {
    const char* line;
    int n;
    const char* field;  // with the last field taken
    bool has;
    bool closed;
  };
  const Case cases[] = {
      {"RE,1,,3", 2, "1", true, true},
      {"RE,1,,3", 3, "", true, true},      // an empty field keeps its number
      {"RE,1,,3", 4, "3", true, false},    // the open last field counts when it holds text
      {"RE,1,,3", 5, "", false, false},
      {"CO,80,1,ABC", 4, "ABC", true, false},
      {"SY,8833421,20240401,1,,,01,", 7, "01", true, true},
      {"SY,8833421,20240401,1,,,01,", 8, "", false, false},  // empty after the final comma: not a field
      {"RE", 1, "", false, false},         // no comma: no kind at all
      {"RE", 2, "", false, false},
      {"re,1,", 1, "re", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.n));
    const ClaimRecord r(c.line, 7);
    EXPECT_EQ(r.Field(c.n), c.field);
    if (c.n >= 2) {
      EXPECT_EQ(r.Has(c.n), c.has);
      EXPECT_EQ(r.Closed(c.n), c.closed);
    }
    EXPECT_EQ(r.LineNumber(), 7);
  }
}

TEST(ClaimRecord, ReusedForAShorterLineForgetsTheLongerOne) {
  ClaimRecord r("SI,11,1,111000110,,288,1,", 1);
  r.Assign("CO,80", 2);
  EXPECT_EQ(r.Kind(), "CO");
  EXPECT_EQ(r.Field(3), "");
  EXPECT_FALSE(r.Has(3));
  EXPECT_EQ(r.Last(), 2);
  EXPECT_EQ(r.LineNumber(), 2);
}

TEST(Receipt, SortsItsRecordsByKindAndKeepsFileOrder) {
  Receipt receipt;
  const std::vector<std::string> lines = {
      "RE,1,1112,202610,name,1,19600101,70,,,,,,1001,", "HO,06131234,1,2,3,1200,",   "KO,12345678,999,,1,100,0,",
      "SY,8833421,20240401,1,,,01,",                  "SI,11,1,111000110,,288,1,", "GO,end",
      "IY,21,1,610463147,3,10,1,",                     "CO,21,1,850100001,ABC",      "KO,23456789,888,,1,50,0,",
      "SY,7243003,20240401,1,,,,",                     "TO,40,1,700000001,2,100,1,001,"};
  for (std::size_t i = 0; i < lines.size(); ++i) receipt.Add(lines[i], static_cast<std::int64_t>(i) + 10);
  receipt.Finish();
  EXPECT_EQ(receipt.Lines().size(), lines.size());
  EXPECT_EQ(receipt.RE().LineNumber(), 10);
  EXPECT_EQ(receipt.ChartNumber(), "1001");
  EXPECT_EQ(receipt.PatientName(), "name");
  ASSERT_EQ(receipt.HO().size(), 1u);
  EXPECT_EQ(receipt.HO()[0]->Field(ho::TotalPoints), "1200");
  ASSERT_EQ(receipt.KO().size(), 2u);
  EXPECT_EQ(receipt.KO()[1]->LineNumber(), 18);
  ASSERT_EQ(receipt.SY().size(), 2u);
  EXPECT_EQ(receipt.SY()[1]->Field(sy::DiseaseCode), "7243003");
  std::vector<std::string> details;
  for (const ClaimRecord* r : receipt.Details()) details.push_back(std::string(r->Kind()) + "@" + std::to_string(r->LineNumber()));
  EXPECT_EQ(details, (std::vector<std::string>{"SI@14", "IY@16", "CO@17", "TO@20"}));

  // Refilled with fewer lines, nothing of the first receipt stays.
  receipt.Clear();
  receipt.Add("RE,2,1112,202610,other,2,19700101,70,,,,,,1002,", 30);
  receipt.Finish();
  EXPECT_EQ(receipt.Lines().size(), 1u);
  EXPECT_TRUE(receipt.Details().empty());
  EXPECT_TRUE(receipt.HO().empty());
  EXPECT_EQ(receipt.ChartNumber(), "1002");
}

TEST(Receipt, DetailRowsCountTheCommentRowsOfDetailLines) {
  Receipt receipt;
  receipt.Add("RE,1,1112,202610,name,1,19600101,70,,,,,,1001,", 1);
  receipt.Add("IY,21,1,610463147,850100001,ABC,1,", 2);          // comment code in field 5
  receipt.Add("SI,11,1,111000110,,288,1,850100002,", 3);        // in field 8
  receipt.Add("TO,40,1,700000001,2,100,1,007,850100003,x,", 4);  // in field 9
  receipt.Add("CO,21,1,850100001,ABC", 5);
  receipt.Add("SI,11,1,111000110,,288,1,", 6);
  receipt.Finish();
  std::vector<std::string> rows;
  const ReceiptLayout layout(receipt);
  for (const DetailRow& r : layout.DetailRows())
    rows.push_back(std::to_string(r.Row) + ":" + std::to_string(r.Record->LineNumber()) +
                   (r.Role == DetailRowRole::Continuation ? "c" : ""));
  EXPECT_EQ(rows, (std::vector<std::string>{"1:2", "2:2c", "3:3", "4:3c", "5:4", "6:4c", "7:5", "8:6"}));
  EXPECT_EQ(CommentContinuationField(*receipt.Details()[2]), 9);
  // The comment line it continues as: category, payer, code and text, each closed.
  const std::string comment = ContinuationCommentLine(*receipt.Details()[2], 9);
  EXPECT_EQ(comment, "CO,40,1,850100003,x,");
  const ClaimRecord co(comment, 4);
  EXPECT_EQ(co[co::CommentCode], "850100003");
  EXPECT_EQ(co[co::CommentData], "x");
}

// Where each line of a receipt stands on the grids: the layout the check's
// findings are placed by and the window draws.
TEST(Receipt, TheLayoutPlacesEveryLineOnceInFileOrder) {
  Receipt receipt;
  const std::vector<std::pair<std::string, std::string>> lines = {
      // line, and where it stands: "grid row" (+ " continuation row")
      {"RE,1,1112,202610,name,1,19600101,70,,,,,,1001,", "none 0"},
      {"HO,06131239,,,1,298,", "totals 1"},
      {"HO,06131239,,,1,298,", "none 0"},  // a repeated HO
      {"KO,12345678,1234567,,1,10,", "totals 2"},
      {"KO,12345678,1234567,,1,10,", "none 0"},  // repeats the KO before
      {"KO,87654321,7654321,,1,10,", "totals 3"},
      {"SY,8833421,20260901,1,,,,", "disease 1"},
      {"IY,21,1,610463147,850100001,ABC,1,", "detail 1 2"},
      {"SY,7243003,20260901,1,,,,", "disease 2"},
      {"CO,21,1,850100001,ABC", "detail 3"},
      {"TI,1,1,13,1,1399999,,x,,", "detail 4"},  // the donor part's heading row
      {"TR,1,1992,202610,,1,19700101,,,,,,,2001,,,,", "detail 4"},
      {"TS,1,60,,", "detail 4"},
      {"SI,11,1,111000110,,50,1,", "detail 5"},
      {"SY,7243003,20261001,1,,,,", "detail 6"},  // a donor's disease, after its detail line
      {"ZZ,1", "none 0"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) receipt.Add(lines[i].first, static_cast<std::int64_t>(i + 1));
  receipt.Finish();
  const ReceiptLayout layout(receipt);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LinePlace& at = layout.PlaceOfLine(static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(&at, &layout.PlaceOf(receipt.Lines()[i]));
    static const char* const kGrids[] = {"none", "detail", "disease", "totals"};
    std::string place = std::string(kGrids[static_cast<int>(at.Grid)]) + " " + std::to_string(at.Row);
    if (at.ContinuationRow != 0) place += " " + std::to_string(at.ContinuationRow);
    EXPECT_EQ(place, lines[i].second) << "line " << i + 1;
  }
  EXPECT_EQ(layout.PlaceOfLine(99).Grid, LayoutGrid::None);
  EXPECT_EQ(layout.DetailRows().size(), 6u);
  EXPECT_EQ(layout.DetailRows()[1].Role, DetailRowRole::Continuation);
  EXPECT_EQ(layout.DetailRows()[1].CommentField, 5);
  EXPECT_EQ(layout.DetailRows()[3].Role, DetailRowRole::DonorHeading);
  EXPECT_EQ(layout.DetailRows()[5].Role, DetailRowRole::DonorDisease);
  EXPECT_EQ(layout.TotalsRows().size(), 3u);
  EXPECT_EQ(layout.DiseaseRows().size(), 2u);
}

// A view offers its own kind's fields only: an SY line has no payer number,
// a payer's line no disease code, an HO no recipient.
template <class View> concept HasPayerNumber = requires(View line) { line.PayerNumber(); };
template <class View> concept HasDiseaseCode = requires(View line) { line.Code(); };
template <class View> concept HasRecipient = requires(View line) { line.RecipientNumber(); };
static_assert(!HasPayerNumber<SyLine> && !HasPayerNumber<BilledLine> && !HasPayerNumber<ReLine>);
static_assert(!HasDiseaseCode<PayerLine> && !HasDiseaseCode<BilledLine>);
static_assert(!HasRecipient<PayerLine> && HasRecipient<KoLine> && HasPayerNumber<KoLine>);

TEST(RecordViews, ReadTheirKindsFields) {
  const ClaimRecord ko("KO,12345678,1234567,,3,250,0,", 2);
  EXPECT_EQ(KoLine(ko).PayerNumber(), "12345678");
  EXPECT_EQ(KoLine(ko).RecipientNumber(), "1234567");
  EXPECT_EQ(KoLine(ko).ActualDays(), "3");
  EXPECT_EQ(KoLine(ko).TotalPoints(), "250");
  const ClaimRecord sy("SY,0000999,20260901,1,8002,腰痛,01,", 3);
  EXPECT_TRUE(SyLine(sy).HasCode());
  EXPECT_EQ(SyLine(sy).Code(), "0000999");
  EXPECT_EQ(SyLine(sy).Modifiers(), "8002");
  // A TO line's days stand four fields later than an SI line's.
  const ClaimRecord si("SI,11,1,111000110,,288,2,,,,,,,1,,1", 4);
  const ClaimRecord to("TO,40,1,700000001,2,100,1,007,,,,,,,,,,1", 5);
  EXPECT_EQ(BilledLine(si).Day(1), "1");
  EXPECT_EQ(BilledLine(si).Day(3), "1");
  EXPECT_EQ(BilledLine(si).Days()[2], "1");
  EXPECT_EQ(BilledLine(to).Day(1), "1");
  EXPECT_TRUE(BilledLine(to).HasDays());
  EXPECT_FALSE(BilledLine(ClaimRecord("TO,40,1,700000001,2,100,1,007,,,,,,,", 6)).HasDays());
}

TEST(ClaimRecord, FieldsBeyondTheKeptCommasAndInLinesOver64KB) {
  // A detail line with more fields than the record keeps commas of, and the
  // same line padded past 64 KB, where no comma is kept at all.
  std::string line = "SI,11,1,111000110,,288,1";
  for (int n = 8; n <= 80; ++n) line += "," + std::to_string(n);
  for (const std::string& text : {line, std::string(70000, 'x') + line}) {
    const ClaimRecord r(text, 1);
    EXPECT_EQ(r.Last(), 80);
    EXPECT_EQ(r.Field(7), "1");
    EXPECT_EQ(r.Field(54), "54");
    EXPECT_EQ(r.Field(80), "80");
    EXPECT_TRUE(r.Has(80));
    EXPECT_FALSE(r.Closed(80));
    EXPECT_EQ(r.Field(81), "");
    EXPECT_EQ(r[79], "79");
    EXPECT_EQ(r[9], "9");
  }
}

TEST(ReceiptIndex, GivesBackEveryEntryAcrossBlocksAndFarApart) {
  // Entries packed as distances within a block, and those too far for that
  // (a receipt of more than 4 GB, a 70,000-byte name) kept whole.
  std::vector<std::string> names, charts;
  names.reserve(300);  // the entries view these texts
  charts.reserve(300);
  std::vector<ReceiptIndexEntry> written;
  std::int64_t position = 0, line = 1;
  for (int i = 0; i < 300; ++i) {
    names.push_back(i == 150 ? std::string(70000, 'n') : "name" + std::to_string(i));
    charts.push_back(i % 7 == 0 ? "" : std::to_string(1000 + i));
    position += i == 100 ? (std::int64_t{5} << 30) : 500 + i;
    line += i == 200 ? (std::int64_t{5} << 30) : 9;
    written.push_back({names.back(), charts.back(), i % 11 == 0 ? 0 : i + 1, line, position});
  }
  ReceiptIndex index;
  for (const ReceiptIndexEntry& e : written) index.push_back(e);
  index.shrink_to_fit();
  ASSERT_EQ(index.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    const ReceiptIndexEntry e = index[i];
    EXPECT_EQ(e.PatientName, written[i].PatientName);
    EXPECT_EQ(e.ChartNumber, written[i].ChartNumber);
    EXPECT_EQ(e.ReceiptNumber, written[i].ReceiptNumber);
    EXPECT_EQ(e.LineNumber, written[i].LineNumber);
    EXPECT_EQ(e.FilePosition, written[i].FilePosition);
  }
  EXPECT_THROW(index.at(written.size()), std::out_of_range);
}

class ClaimFileTest : public ::testing::Test {
 protected:
  ClaimFile& Open(const std::string& bytes) {
    WriteBytes(dir_ / "claim.uke", bytes);
    EXPECT_TRUE(file_.OpenIndexed(dir_ / "claim.uke"));
    return file_;
  }
  TempDir dir_;
  ClaimFile file_;
};

TEST_F(ClaimFileTest, IndexesEveryReceiptAtItsTrueLine) {
  const std::string longLine = "SI,11,1,111000110,,288,1," + std::string(200, '1') + "\r\n";
  ClaimFile& f = Open("IR,1,13,1,1312345,,clinic,202611,00,\r\n"
                      "RE,7,1112,202610,first,1,19600101,70,,,,,,1001,\r\n" +
                      longLine +
                      "RE,8,1112,202610,second,1,19600101,70,,,,,,,\r\n"
                      "SY,8833421,20240401,1,,,01,\r\n"
                      "RE,9,1112,202610,third,1,19600101,70,,,,,,1003,");  // no line end
  ASSERT_EQ(f.ReceiptCount(), 3);
  EXPECT_EQ(f.Index()[0].ReceiptNumber, 7);
  EXPECT_EQ(f.Index()[0].ChartNumber, "1001");
  EXPECT_EQ(f.Index()[0].LineNumber, 2);
  EXPECT_EQ(f.Index()[1].LineNumber, 4);  // a 200-byte line is one line
  EXPECT_EQ(f.Index()[1].ChartNumber, "");
  EXPECT_EQ(f.Index()[2].LineNumber, 6);
  EXPECT_EQ(f.Index()[2].PatientName, "third");
  EXPECT_EQ(f.Facility().Name, "clinic");
  EXPECT_EQ(f.Facility().ClaimMonth, "202611");

  Result<Receipt> read = f.Read(1);
  ASSERT_TRUE(read);
  Receipt r = std::move(read).Value();
  EXPECT_EQ(r.Position, 1);
  ASSERT_EQ(r.Lines().size(), 2u);
  EXPECT_EQ(r.SY()[0]->LineNumber(), 5);
  // Read out of order; the last receipt runs to the end of the file.
  ASSERT_TRUE(f.Read(2, r));
  EXPECT_EQ(r.PatientName(), "third");
  EXPECT_EQ(r.Lines().size(), 1u);
  ASSERT_TRUE(f.Read(0, r));
  ASSERT_EQ(r.Details().size(), 1u);
  EXPECT_EQ(r.Details()[0]->LineNumber(), 3);
  EXPECT_EQ(r.Details()[0]->Text().size(), longLine.size() - 2);
}

TEST_F(ClaimFileTest, OnePassHandsOverEveryReceiptAsReadingEachWould) {
  ClaimFile& f = Open("IR,1,13,1,1312345,,clinic,202611,00,\r\n"
                      "SY,0000001,stray line before any receipt,\r\n"
                      "RE,1,1112,202610,a,1,19600101,70,,,,,,1,\r\n"
                      "IY,21,1,610463147,3,10,1,\r\n"
                      "RE,2,1112,202610,b,1,19600101,70,,,,,,2,\r\n"
                      "RE,3,1112,202610,c,1,19600101,70,,,,,,3,\r\n"
                      "CO,21,1,850100001,ABC\r\n"
                      "GO,closing\r\n");
  auto lineNumbers = [](const Receipt& r) {
    std::string out;
    for (const ClaimRecord& line : r.Lines()) out += std::to_string(line.LineNumber()) + " ";
    return std::string(r.ChartNumber()) + ":" + out;
  };
  std::vector<std::string> seen;
  f.ForEachReceipt([&](const Receipt& r) {
    seen.push_back(lineNumbers(r));
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1:3 4 ", "2:5 ", "3:6 7 8 "}));
  ASSERT_EQ(f.ReceiptCount(), 3);
  for (std::int32_t n = 0; n < 3; ++n) EXPECT_EQ(lineNumbers(f.Read(n).Value()), seen[static_cast<std::size_t>(n)]);

  // Stopping early.
  int visits = 0;
  f.ForEachReceipt([&](const Receipt&) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);
}

TEST_F(ClaimFileTest, FilesThatCannotBeReadAndBadReceiptNumbers) {
  EXPECT_FALSE(file_.Open(dir_ / "missing.uke"));
  EXPECT_FALSE(file_.Open(dir_.path()));  // a folder is no claim file
  // A receipt number that is no integer costs only itself.
  WriteBytes(dir_ / "bad.uke", "RE,1,x,\r\nRE,2A,x,\r\n");
  ASSERT_TRUE(file_.Open(dir_ / "bad.uke"));
  file_.BuildIndex();
  ASSERT_EQ(file_.ReceiptCount(), 2);
  EXPECT_EQ(file_.Index()[1].ReceiptNumber, 0);
  ASSERT_EQ(file_.BadValues().size(), 1u);
  EXPECT_EQ(file_.BadValues()[0].Line, 2);
}

}  // namespace
}  // namespace quillet::test
