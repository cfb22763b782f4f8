// Both analyses on the real claim file with masters built from the national
// ones. The national drug file has no generic category, so the masters get one
// by a rule of our own; the expected figures are counted here from the claim
// file cut by the reference reader, not through the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/drug_amounts.hpp"
#include "app/form1.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "test_support.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

TEST(RealDataAnalyses, RatioCutOffAndUncodedDrugsMatchAnIndependentCount) {
  if (!HasNationalData(SharedData())) GTEST_SKIP() << "real data not found under " << SharedData();
  TempDir dir;
  WriteClinicSettings(dir.path(), "work/");
  BuildNationalMasters(SharedData(), dir / "work", CategoryByLastDigit);
  fs::copy_file(RealClaimFile(SharedData()), dir / "work" / "claim.uke");
  fs::permissions(dir / "work" / "claim.uke", fs::perms::owner_write, fs::perm_options::add);

  // The independent count: every IY line of every receipt, its amount
  // truncated on its own, the category by the same rule for codes the
  // national masters hold.
  const NationalReference reference(SharedData());
  DrugAmountTotals expected;
  std::string uncoded;
  int categories[3] = {0, 0, 0};
  for (const RealReceipt& receipt : ReadRealReceipts(RealClaimFile(SharedData()))) {
    for (const auto& line : receipt.Lines) {
      if (FieldOf(line, 1) != "IY") continue;
      const std::string& code = FieldOf(line, 4);
      const bool known = reference.ItemName(code) != nullptr;
      const int category = known ? CategoryByLastDigit(code) : 0;
      const std::string& quantity = FieldOf(line, 5);
      const std::string& count = FieldOf(line, 7);
      const auto amount = static_cast<std::int64_t>(
          std::trunc((quantity.empty() ? 0.0 : std::stod(quantity)) * (count.empty() ? 0 : std::stoi(count))));
      if (category == 1) expected.generic += amount;
      if (category == 2) expected.brandWithGeneric += amount;
      expected.allDrugs += amount;
      ++expected.drugLines;
      ++categories[category];
      if (!known) uncoded += "IY:" + code + " " + receipt.ChartNumber + " " + receipt.PatientName + "\r\n";
    }
  }
  // The file must exercise what it is meant to: drugs of every category, and
  // uncoded ones.
  ASSERT_GT(categories[0], 0);
  ASSERT_GT(categories[1], 0);
  ASSERT_GT(categories[2], 0);
  ASSERT_FALSE(uncoded.empty());

  RecordingUi ui;
  Form1Model m(ui, ui);
  m.SetCurrentFolder(dir.path());
  m.FormCreate("work/claim.uke");
  ASSERT_EQ(m.Snapshot().ReceiptCount, 75);
  m.FormClose();
  const std::string onShow = ReadBytes(dir / "no_code.txt");  // what showing receipt 0 listed

  Form1Model again(ui, ui);
  again.SetCurrentFolder(dir.path());
  again.FormCreate("work/claim.uke");
  again.ComputeGenericRatio();
  again.ComputeCutOffValue();
  EXPECT_TRUE(ui.Messages.empty()) << U(ui.Messages.front());
  const Form1Snapshot shown = again.Snapshot();
  EXPECT_EQ(U(shown.Box(box::GenericRatio)), U(GenericRatioText(expected)));
  EXPECT_EQ(U(shown.Box(box::DrugLines)), "薬剤総数" + std::to_string(expected.drugLines));
  EXPECT_EQ(U(shown.Box(box::CutOffValue)), U(CutOffText(expected)));
  again.FormClose();
  // One pass per button, each listing every uncoded drug line.
  EXPECT_EQ(U(ReadBytes(dir / "no_code.txt")), U(onShow + uncoded + uncoded));

  std::cout << "[ real data ] " << U(GenericRatioText(expected)) << " / " << U(CutOffText(expected)) << " / "
            << expected.drugLines << " IY lines, " << std::count(uncoded.begin(), uncoded.end(), '\n')
            << " uncoded\n";
}

}  // namespace
}  // namespace quillet::test
