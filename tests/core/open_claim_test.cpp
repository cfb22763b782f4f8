// The open claim file on its own: opening and indexing, what is told of a file
// that cannot be shown, the uncoded-items list beside it, and the walk that
// names a receipt's earlier duplicate.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/open_claim.hpp"
#include "clinic_fixture.hpp"

namespace quillet::test {
namespace {

class OpenClaimTest : public ClinicTest {
 protected:
  bool Open(OpenClaim& claim, const std::string& name, std::vector<std::filesystem::path> keep = {}) {
    claim.SetName(name);
    return claim.Open(clinic_.Folder(), clinic_ / "no_code.txt", std::move(keep),
                      [&](const FacilityHeader& h) { facility_ = h.Name ? U(*h.Name) : "(none)"; });
  }
  std::string facility_;
};

const std::string kIr = "IR,1,13,1,1234567,,医院,202611,\r\n";
const std::string kRe = "RE,%,1112,202610,山田　太郎,1,19600101,70,,,,,,1001,\r\n";

std::string Re(int n) {
  std::string re = kRe;
  re.replace(re.find('%'), 1, std::to_string(n));
  return re;
}

TEST_F(OpenClaimTest, AFileIsIndexedAndItsUncodedItemsListed) {
  clinic_.Claim(kIr + Re(1) + Re(2));
  OpenClaim claim(ui_);
  ASSERT_TRUE(Open(claim, "work/jcsvs.uke"));
  EXPECT_TRUE(claim.IsOpen());
  EXPECT_EQ(claim.Kind(), ClaimKind::Medical);
  EXPECT_EQ(claim.Count(), 2);
  EXPECT_EQ(claim.Current(), 0);
  EXPECT_EQ(facility_, "医院");
  claim.SetCurrent(1);
  EXPECT_EQ(claim.CurrentEntry().LineNumber, 3);
  const ReceiptIndexEntry entry = claim.CurrentEntry();
  claim.ListUncoded("IY", "629999999", entry.ChartNumber, entry.PatientName);
  EXPECT_EQ(NoCodeList(), "IY:629999999 1001 山田　太郎\r\n");
  claim.Close();
  EXPECT_FALSE(claim.IsOpen());
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(OpenClaimTest, WhatCannotBeShownIsToldAndLeavesNoReceipts) {
  struct Case {
    const char* name;
    std::string file;  // written as work/jcsvs.uke; empty: none
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {"missing", "", "ファイル不明です"},
           {"no receipt", kIr, "jcsvs.uke: レセプト(RE)がありません。請求ファイルではありません"},
       }) {
    SCOPED_TRACE(c.name);
    ui_.Messages.clear();
    std::filesystem::remove(clinic_ / "work/jcsvs.uke");
    if (!c.file.empty()) clinic_.Claim(c.file);
    OpenClaim claim(ui_);
    Open(claim, "work/jcsvs.uke");
    EXPECT_EQ(claim.Count(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
  }
}

TEST_F(OpenClaimTest, TheListNeverReplacesAFileTheProgramReads) {
  clinic_.Claim(kIr + Re(1));
  clinic_.File("no_code.txt", "kept");
  OpenClaim claim(ui_);
  EXPECT_FALSE(Open(claim, "work/jcsvs.uke", {clinic_ / "no_code.txt"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"no_code.txtが開けません"});
  EXPECT_EQ(U(ReadBytes(clinic_ / "no_code.txt")), "kept");
  EXPECT_EQ(claim.Count(), 0);
}

TEST_F(OpenClaimTest, TheDuplicateWalkNamesTheLaterReceiptOfAPatient) {
  clinic_.Claim(kIr + Re(1) + Re(2) + Re(3));
  OpenClaim claim(ui_);
  ASSERT_TRUE(Open(claim, "work/jcsvs.uke"));
  EXPECT_FALSE(claim.DuplicateFinding(0, 2).has_value());
  const std::optional<Finding> second = claim.DuplicateFinding(1, 3);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->Kind, FindingKind::DuplicatePatient);
  EXPECT_EQ(second->Line, 3);
  // Walked out of order, the answer is the same.
  EXPECT_TRUE(claim.DuplicateFinding(2, 4).has_value());
  EXPECT_TRUE(claim.DuplicateFinding(1, 3).has_value());
}

}  // namespace
}  // namespace quillet::test
