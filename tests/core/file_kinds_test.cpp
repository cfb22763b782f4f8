// Files the program must not read as the clinic's CP932 claims: the clerk is
// told which file and why, and nothing of it is shown, checked or listed.
#include <gtest/gtest.h>

#include <filesystem>

#include "clinic_fixture.hpp"
#include "receipt/claim_file.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

class FileKindsTest : public ClinicTest {};

const std::string kUtf8Claim =
    "IR,1,13,1,1312345,,クリニック,202611,00,\r\n"
    "RE,1,1112,202610,山田　太郎,1,19620512,,,,,,,1001,\r\n"
    "SI,12,1,999999999,,75,1,,,,,,,1,\r\n";

TEST_F(FileKindsTest, AClaimFileInUtf8IsRefusedWithItsName) {
  clinic_.Standard();
  WriteBytes(clinic_ / "work/jcsvs.uke", kUtf8Claim);
  ClaimFile file;
  const Status opened = file.Open(clinic_ / "work/jcsvs.uke");
  ASSERT_FALSE(opened);
  EXPECT_NE(U(opened.Error().Text).find("UTF-8"), std::string::npos);

  Start();
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("jcsvs.uke"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("UTF-8"), std::string::npos) << messages[0];
  // Nothing of the file shown, and its unknown code not listed.
  EXPECT_EQ(Cell1(1, 1), "");
  EXPECT_FALSE(fs::exists(clinic_ / "no_code.txt"));
}

TEST_F(FileKindsTest, AMasterInUtf8IsRefusedWithItsName) {
  clinic_.Standard().Claim("IR,1,13,1,1312345,,clinic,202611,00,\r\nRE,1,1112,202610,name,1,19620512,,,,,,,1001,\r\n");
  WriteBytes(clinic_ / "work/diag.ref", "%disease names\r\n本態性高血圧症                   8833421\r\n");
  Start();
  bool named = false;
  for (const std::string& m : Messages()) named = named || (m.find("diag.ref") != std::string::npos && m.find("UTF-8") != std::string::npos);
  EXPECT_TRUE(named) << ::testing::PrintToString(Messages());
}

// The kind of claims comes from the IR record's points table, or from the first
// receipt's type when the file has no IR record.
TEST_F(FileKindsTest, TheKindOfClaimsIsReadFromTheFileHead) {
  const struct {
    const char* name;
    std::string lines;
    ClaimKind kind;
  } cases[] = {
      {"medical IR", "IR,1,13,1,1312345,,clinic,202611,00,\r\nRE,1,1112,202610,", ClaimKind::Medical},
      {"dental IR", "IR,1,13,3,1312345,,clinic,202611,00,\r\nRE,1,3112,202610,", ClaimKind::Dental},
      {"pharmacy IR", "IR,1,13,4,1312345,,pharmacy,202611,00,\r\nRE,1,4112,202610,", ClaimKind::Pharmacy},
      {"visiting-nurse IR", "IR,1,13,6,1312345,,station,202611,00,\r\nRE,1,6112,202610,",
       ClaimKind::VisitingNurse},
      {"a points table no kind has", "IR,1,13,9,1312345,,x,202611,00,\r\nRE,1,1112,202610,", ClaimKind::Unknown},
      {"the IR record decides over a receipt", "IR,1,13,3,1312345,,x,202611,00,\r\nRE,1,1112,", ClaimKind::Dental},
      {"no IR: the first receipt's type", "RE,1,3112,202610,\r\nRE,2,1112,202610,", ClaimKind::Dental},
      {"an IR without its points table", "IR,1,13\r\nRE,1,4112,202610,", ClaimKind::Pharmacy},
      {"a file that says nothing", "RE,1,,202610,\r\nSI,12,1,111000110,", ClaimKind::Medical},
      {"empty", "", ClaimKind::Medical},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(clinic_ / "f.uke", c.lines);
    ClaimFile file;
    ASSERT_TRUE(file.Open(clinic_ / "f.uke"));
    EXPECT_EQ(file.Kind(), c.kind);
    // Open leaves the file at its start for the pass that reads it.
    ASSERT_TRUE(file.BuildIndex());
    EXPECT_EQ(file.ReceiptCount(), c.lines.find("RE,2") != std::string::npos ? 2 : (c.lines.find("RE,") != std::string::npos ? 1 : 0));
  }
}

// A dental file opens with one message naming it and its kind: no receipt
// content, nothing listed as uncoded.
TEST_F(FileKindsTest, AnotherKindOfClaimsIsNotShown) {
  clinic_.Standard().Claim(
      "IR,1,13,3,1312345,,歯科医院,202611,00,\r\n"
      "RE,1,3112,202610,山田　太郎,1,19620512,,,,,,,1001,\r\n"
      "SI,12,1,999999999,,75,1,,,,,,,1,\r\n");
  Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"work/jcsvs.uke: 歯科の請求ファイルです。医科の請求ファイルだけを表示・点検します"}));
  EXPECT_EQ(Cell1(1, 1), "");
  EXPECT_EQ(Edit(3), "");  // not even the clinic name of its header
  EXPECT_FALSE(fs::exists(clinic_ / "no_code.txt"));
}

}  // namespace
}  // namespace quillet::test
