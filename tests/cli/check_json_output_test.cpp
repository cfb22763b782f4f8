// quillet-cli check --format json over texts that need escaping: the output
// parses, and each finding stands on its line exactly as nlohmann::json
// writes the values read back from it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/clinic.hpp"
#include "support/files.hpp"
#include "text/cp932.hpp"

namespace {

using nlohmann::ordered_json;
using quillet::ToSjis;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

TEST(CheckJsonOutput, ParsesAndEachFindingIsWhatNlohmannWritesOfIt) {
  quillet::test::ClinicFixture clinic;
  // A drug named with quotes, a backslash and control characters; patients
  // named with them, with bytes that are no CP932 and with more than the 120
  // characters a text is cut at.
  clinic.Settings()
      .Drugs(std::string(quillet::test::ClinicFixture::kDrugs) + "\"錠\"\\\t\x01\x7F,x10,620000009,16,0\r\n")
      .DrugDiseases()
      .Diseases()
      .Comments();
  const std::vector<std::string> names = {
      ToSjis("山田　太郎"), "\"quoted\" \\ back\tslash\x01", "\x85\x40\x81", ToSjis(std::string(130 * 3, 'a')),
      ToSjis(std::string("患者")) + std::string(200, 'x'), ""};
  std::string claim = "IR,1,13,1,1234567,,clinic,202610,00,\r\n";
  for (std::size_t r = 0; r < names.size(); ++r) {
    const std::string n = std::to_string(r + 1);
    claim += "RE," + n + ",1112,202610," + names[r] + ",1,19600101,70,,,,,," + (r < 2 ? "77" : n) + ",\r\n";
    claim += "HO,06123456,1,2,3,x" + n + ",,,,,,300,\r\n";
    claim += "SY,8833421,20240101,1,,,01,\r\n";
    claim += "IY,21,1,620000009,1,10,2,\r\n";
    claim += "IY,21,1,69999999" + n + ",1,10,1,\r\n";
    claim += "IY,21,1,620098801,1,10,1,\r\n";
  }
  quillet::test::WriteBytes(clinic / "work/odd.uke", claim);

  const quillet::test::CliResult result = quillet::test::RunCli(clinic.Folder(), {"check", "--format", "json", "work/odd.uke"});
  const ordered_json parsed = ordered_json::parse(result.Out, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded()) << result.Out;
  const ordered_json& findings = parsed["findings"];
  // Every kind of text above gave findings: unknown codes, totals claimed as no number, a duplicate.
  ASSERT_GE(findings.size(), 3 * names.size());
  EXPECT_EQ(parsed["counts"]["duplicate-patient"], 1);

  // The findings stand one to a line between the opening and the summary.
  const std::vector<std::string> lines = Lines(result.Out);
  ASSERT_EQ(lines.size(), findings.size() + 2);
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const std::string dumped = findings[i].dump(-1, ' ', false, ordered_json::error_handler_t::strict);
    EXPECT_EQ(lines[i + 1], "  " + dumped + (i + 1 < findings.size() ? "," : ""));
  }
  EXPECT_EQ(lines.back().substr(0, 15), "], \"receipts\": ");
}

}  // namespace
