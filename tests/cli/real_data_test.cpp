// quillet-cli as a process on the real claim file and masters built from the
// national ones: the clerk's walk through every receipt with the key x.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/files.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "text/cp932.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace quillet::test {
namespace {

fs::path SharedDataDir() { return QUILLET_SHARED_DATA; }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class RealDataCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasNationalData(SharedDataDir())) {
      GTEST_SKIP() << "real data not found under " << SharedDataDir()
                   << " (national-masters-202406/*.min.csv and real-claims/RECEIPTC_GAIRAI_SAMPLE.UKE)";
    }
    WriteClinicSettings(dir_.path(), "work/");
    BuildNationalMasters(SharedDataDir(), dir_ / "work");
    fs::copy_file(RealClaimFile(SharedDataDir()), dir_ / "work" / "claim.uke");
    // The shared copy is read-only; the temporary folder must stay removable.
    fs::permissions(dir_ / "work" / "claim.uke", fs::perms::owner_write, fs::perm_options::add);
  }

  // Runs the driver in the clinic folder; the exit status and its JSON.
  int Run(const std::vector<std::string>& args, json& state) {
    CliResult result = RunCli(dir_.path(), args);
    state = result.State;
    return result.Status;
  }

  quillet::test::TempDir dir_;
};

TEST_F(RealDataCliTest, DriverWalksEveryReceiptWithoutMessage) {
  const std::vector<RealReceipt> receipts = ReadRealReceipts(RealClaimFile(SharedDataDir()));
  const NationalReference reference(SharedDataDir());
  ASSERT_EQ(receipts.size(), 75u);

  std::vector<std::string> args{"--json"};
  for (std::size_t i = 1; i < receipts.size(); ++i) {
    args.push_back("--do");
    args.push_back("key:x");
  }
  args.push_back("work/claim.uke");
  json s;
  ASSERT_EQ(Run(args, s), 0);
  ASSERT_FALSE(s.is_discarded()) << "the driver printed no JSON";

  EXPECT_EQ(s["messages"], json::array());
  EXPECT_EQ(s["state"]["FReceiptCount"], 75);
  EXPECT_EQ(s["state"]["FCurrentReceipt"], 74);

  // The last receipt is on show: its detail rows carry the masters' names,
  // or the code with the yellow mark when the masters lack it.
  const RealReceipt& last = receipts.back();
  EXPECT_EQ(s["state"]["FChartNumber"], ToUtf8(last.ChartNumber));
  const json& cells = s["grids"]["StringGrid1"]["cells"];
  const json& marks = s["grids"]["StringGrid1"]["marks"];
  std::size_t row = 0;
  for (const auto& line : last.Lines) {
    const std::string& kind = FieldOf(line, 1);
    if (kind != "SI" && kind != "IY" && kind != "TO" && kind != "CO") continue;
    ++row;
    ASSERT_LT(row, cells.size());
    EXPECT_EQ(cells[row][0], kind) << "row " << row;
    if (kind == "CO") continue;
    const std::string* name = reference.ItemName(FieldOf(line, 4));
    EXPECT_EQ(cells[row][3], ToUtf8(name ? YakColumnName(*name) : FieldOf(line, 4))) << "row " << row;
    EXPECT_EQ(marks[row], name ? 0 : 1) << "row " << row;
  }

  // The driver closes the model at its end, so the list is complete on disk:
  // each receipt was shown once, so each uncoded item is listed once.
  std::string expected;
  for (const RealReceipt& receipt : receipts) {
    for (const auto& line : ExpectedNoCodeLines(receipt, reference)) expected += line;
  }
  EXPECT_EQ(ToUtf8(ReadAll(dir_ / "no_code.txt")), ToUtf8(expected));
}

}  // namespace
}  // namespace quillet::test
