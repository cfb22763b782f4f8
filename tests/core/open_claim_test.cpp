// The open claim file on its own: opening and indexing, what is told of a file
// that cannot be shown, the uncoded-items list beside it, and the walk that
// names a receipt's earlier duplicate.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/open_claim.hpp"
#include "check/file_check.hpp"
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

// A missing claim file is named as given and, where that is not the same
// text, with the full path looked at.
TEST_F(OpenClaimTest, AMissingFileIsNamedWithTheFullPathLookedAt) {
  const std::string full = Utf8Path(std::filesystem::absolute(clinic_ / "work/none.uke").lexically_normal());
  OpenClaim claim(ui_);
  EXPECT_FALSE(Open(claim, "work/none.uke"));
  ASSERT_EQ(ui_.Details.size(), 1u);
  EXPECT_EQ(U(ui_.Details[0].second), "work/none.uke（探した場所: " + full + "）");
  ui_.Details.clear();
  OpenClaim named(ui_);
  EXPECT_FALSE(Open(named, full));
  ASSERT_EQ(ui_.Details.size(), 1u);
  EXPECT_EQ(U(ui_.Details[0].second), full);
}

TEST_F(OpenClaimTest, TheListNeverReplacesAFileTheProgramReads) {
  clinic_.Claim(kIr + Re(1));
  clinic_.File("no_code.txt", "kept");
  OpenClaim claim(ui_);
  // Told, naming the list, and the file is shown without it.
  EXPECT_TRUE(Open(claim, "work/jcsvs.uke", {clinic_ / "no_code.txt"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{U(NoCodeListProblem(clinic_ / "no_code.txt"))});
  EXPECT_EQ(U(ReadBytes(clinic_ / "no_code.txt")), "kept");
  EXPECT_EQ(claim.Count(), 1);
  claim.ListUncoded("IY", "999999999", "1001", "x");
  EXPECT_EQ(U(ReadBytes(clinic_ / "no_code.txt")), "kept");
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

// Whichever receipt is asked first, near the start or far on, and in any
// order after, each receipt's duplicate is the one the whole-file check
// names, and only those receipts have one.
TEST_F(OpenClaimTest, TheDuplicatesOfAnyReceiptAreThoseOfTheWholeFileCheck) {
  constexpr int kReceipts = 1500;
  std::string text = kIr;
  for (int r = 1; r <= kReceipts; ++r) {
    // Receipts 1001 on repeat the charts of 501 on; every seventh shares a name and birth date.
    const int chart = r > 1000 ? r - 500 : r;
    const std::string name = r % 7 == 0 ? "同名" : "name" + std::to_string(r);
    text += "RE," + std::to_string(r) + ",1112,202610," + name + ",1,19600101,70,,,,,," + std::to_string(chart) +
            ",\r\nHO,33120015,,,0,0,\r\n";
  }
  clinic_.Claim(text);
  std::vector<std::string> expected(kReceipts, "none");
  {
    ClaimFile file;
    ASSERT_TRUE(file.Open(clinic_ / "work/jcsvs.uke"));
    ASSERT_TRUE(CheckEveryReceipt(file, Masters{}, [&](const Receipt& receipt, const std::vector<Finding>& findings) {
      for (const Finding& f : findings)
        if (f.Kind == FindingKind::DuplicatePatient)
          expected[static_cast<std::size_t>(receipt.Position)] = std::to_string(f.EarlierReceipt) + "@" + std::to_string(f.EarlierLine);
      return true;
    }));
  }
  ASSERT_GT(std::count(expected.begin(), expected.end(), "none"), 0);
  ASSERT_LT(std::count(expected.begin(), expected.end(), "none"), kReceipts - 500);
  std::vector<int> forward(kReceipts), backward(kReceipts), farFirst;
  for (int n = 0; n < kReceipts; ++n) forward[n] = backward[kReceipts - 1 - n] = n;
  farFirst = {kReceipts - 1, 3, 1200};
  for (int n = 0; n < kReceipts; n += 5) farFirst.push_back(n);
  const struct {
    const char* name;
    const std::vector<int>& order;
  } cases[] = {{"from the first on", forward}, {"from the last back", backward}, {"the last first, then here and there", farFirst}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenClaim claim(ui_);
    ASSERT_TRUE(Open(claim, "work/jcsvs.uke"));
    for (int n : c.order) {
      const std::optional<Finding> found = claim.DuplicateFinding(n, 2 + 2 * static_cast<std::int64_t>(n));
      const std::string got = found ? std::to_string(found->EarlierReceipt) + "@" + std::to_string(found->EarlierLine) : "none";
      ASSERT_EQ(got, expected[static_cast<std::size_t>(n)]) << "receipt " << n;
    }
  }
}

}  // namespace
}  // namespace quillet::test
