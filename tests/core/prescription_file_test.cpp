// Prescription files: names, reading one patient's prescription, drug lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prescription/prescription_file.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

TEST(PrescriptionFileName, MonthOnTwoDigitsThenTheDayText) {
  struct Case {
    int Month;
    const char* Day;
    const char* Path;
  };
  for (const Case& c : {Case{4, "15", "C:\\kvz\\work\\Syoho0415.txt"}, Case{12, "01", "C:\\kvz\\work\\Syoho1201.txt"},
                        Case{4, "", "C:\\kvz\\work\\Syoho04.txt"}})
    EXPECT_EQ(PrescriptionFileName(c.Month, c.Day), c.Path) << c.Month << " " << c.Day;
}

// Seven header lines as the records system writes them.
std::string Header() {
  std::string h;
  for (int i = 1; i <= 7; ++i) h += "ヘッダ" + std::to_string(i) + "\r\n";
  return h;
}

class ReadPrescription : public ::testing::Test {
 protected:
  PrescriptionBlock Read(const std::string& utf8File, const std::string& patient) {
    WriteSjis(dir_ / "Syoho1006.txt", utf8File);
    return ReadPrescriptionBlock(dir_ / "Syoho1006.txt", S(patient));
  }
  static std::vector<std::string> Utf8(const PrescriptionBlock& b) {
    std::vector<std::string> out;
    for (const auto& l : b.Lines) out.push_back(U(l));
    return out;
  }
  TempDir dir_;
};

TEST_F(ReadPrescription, MissingFileAndMissingPatientAreResults) {
  EXPECT_EQ(ReadPrescriptionBlock(dir_ / "Syoho0101.txt", S("青木 健一")).Status, BlockFileMissing);
  PrescriptionBlock b = Read("処方箋一覧\r\n柴田 恵\r\n" + Header() + "薬\r\n&\r\n", "青木 健一");
  EXPECT_EQ(b.Status, BlockPatientMissing);
  EXPECT_TRUE(b.Lines.empty());
}

TEST_F(ReadPrescription, BodyAfterSevenHeaderLinesUpToTheEndLine) {
  PrescriptionBlock b = Read("処方箋一覧\r\n"
                             "柴田 恵\r\n" + Header() + "他人の薬\r\n&\r\n"
                             "No.12 青木 健一 様\r\n" + Header() +
                             "令和8年10月6日\r\n"
                             "!院内メモ\r\n"
                             "1) レバミピド錠100mg 3錠 注意!\r\n"
                             "\r\n"
                             "& \r\n"
                             "＆\r\n"
                             "&\r\n"
                             "あとの行\r\n",
                             "青木 健一");
  ASSERT_EQ(b.Status, BlockFound);
  // "!" first is dropped, "!" elsewhere kept; an empty line stays; "& " and "＆" do not end.
  EXPECT_EQ(Utf8(b), (std::vector<std::string>{"令和8年10月6日", "1) レバミピド錠100mg 3錠 注意!", "", "& ", "＆"}));
}

TEST_F(ReadPrescription, FirstLineHoldingTheNameWinsEvenForALongerName) {
  PrescriptionBlock b = Read("山田 太郎左衛門\r\n" + Header() + "左衛門の薬\r\n&\r\n"
                             "山田 太郎\r\n" + Header() + "太郎の薬\r\n&\r\n",
                             "山田 太郎");
  ASSERT_EQ(b.Status, BlockFound);
  EXPECT_EQ(Utf8(b), std::vector<std::string>{"左衛門の薬"});
}

TEST_F(ReadPrescription, LongLinesAreReadWhole) {
  // The name stands beyond byte 127; a 200-byte body line comes back as one line.
  const std::string longBody(200, 'x');
  PrescriptionBlock b = Read(std::string(130, '-') + " 青木 健一\r\n" + Header() + longBody + "\r\n&\r\n", "青木 健一");
  ASSERT_EQ(b.Status, BlockFound);
  EXPECT_EQ(b.Lines, std::vector<std::string>{longBody});
}

TEST_F(ReadPrescription, NameNeverMatchesFromTheSecondByteOfACharacter) {
  // "ア" is 83 41: its second byte followed by " 1" spells the name "A 1".
  PrescriptionBlock b = Read("ア 1\r\n" + Header() + "違う人\r\n&\r\nA 1\r\n" + Header() + "本人\r\n&\r\n", "A 1");
  ASSERT_EQ(b.Status, BlockFound);
  EXPECT_EQ(Utf8(b), std::vector<std::string>{"本人"});
}

TEST_F(ReadPrescription, EndOfFileEndsHeaderOrBody) {
  PrescriptionBlock noEnd = Read("青木 健一\r\n" + Header() + "薬A\r\n薬B", "青木 健一");
  ASSERT_EQ(noEnd.Status, BlockFound);
  EXPECT_EQ(Utf8(noEnd), (std::vector<std::string>{"薬A", "薬B"}));
  PrescriptionBlock shortHeader = Read("青木 健一\r\nヘッダ1\r\n", "青木 健一");
  EXPECT_EQ(shortHeader.Status, BlockFound);
  EXPECT_TRUE(shortHeader.Lines.empty());
}

TEST(IsDrugLine, KindsOfBodyLines) {
  struct Case {
    const char* Line;
    bool Indented;  // the flag of the first tab
    bool Expected;
  };
  const Case cases[] = {
      {"1) レバミピド錠100mg 3錠", false, true},
      {"1) レバミピド錠100mg 3錠", true, true},
      {"令和8年10月6日", false, false},
      {"【内服薬】", false, false},
      {"【外用薬】", false, false},
      {"  1日3回毎食後 Ｘ 14日分", false, false},
      {"　1日3回毎食後　Ｘ 14日分", false, false},
      {"　　1日1回患部に貼付", false, true},
      {"　　1日1回患部に貼付", true, false},
      {" 1日1回患部に貼付", true, false},
      {"", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDrugLine(S(c.Line), c.Indented), c.Expected) << c.Line << " " << c.Indented;
}

TEST(IsDrugLine, ExcludedWordsAreSearchedCharacterByCharacter) {
  // Bytes 95 9E 96 F2 spell 服薬 only when read from the second byte of ヵ (83 95).
  EXPECT_TRUE(IsDrugLine("\x83\x95\x9e\x96\xf2\x40", false));
  EXPECT_FALSE(IsDrugLine("\x95\x9e\x96\xf2", false));
}

}  // namespace
}  // namespace quillet::test
