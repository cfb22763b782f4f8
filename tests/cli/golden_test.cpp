// Golden outputs of the demo clinic: what the driver prints for every receipt
// (as shown, in the day view, with the prescription window), for the two
// analyses, and what `check` prints in its three formats for every claim file,
// compared with the files under tests/golden/. `check` is kept byte for byte;
// the driver's JSON is kept in a readable form (below) that loses nothing of it.
//
// After an intended change of the output, refresh them and read the change in
// `git diff tests/golden`:
//     bash scripts/refresh-goldens
// (runs these tests with QUILLET_REFRESH_GOLDENS=1, which writes the files
// instead of comparing them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "cli_runner.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kDemoClaims[] = {"jcsvs.uke", "jcsvk.uke", "jcsvkou.uke", "jcsvkk.uke"};

bool Refreshing() {
  const char* value = std::getenv("QUILLET_REFRESH_GOLDENS");
  return value != nullptr && std::string(value) == "1";
}

fs::path GoldenDir() { return fs::path(QUILLET_GOLDEN_DIR); }

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size() - 1;
    lines.push_back(text.substr(start, stop + 1 - start));
    start = stop + 1;
  }
  return lines;
}

// A line as the diff shows it: line ends and other control bytes made visible,
// so that a difference in them alone is seen.
std::string Visible(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\n') continue;
    if (c == '\r') out += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') out += "\\x" + std::to_string(static_cast<int>(c));
    else out += c;
  }
  if (!line.empty() && line.back() != '\n') out += "  (no line end)";
  return out;
}

// A unified diff (3 lines of context) of `expected` against `actual`, at most
// about 120 lines of it.
std::string Diff(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitLines(expected), b = SplitLines(actual);
  // The common start and end need no table.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
  // Longest common subsequence of the middles, from the end.
  std::vector<std::vector<std::uint32_t>> lcs(n + 1, std::vector<std::uint32_t>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = a[head + i] == b[head + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  struct Op {
    char Kind;        // ' ' both, '-' golden only, '+' output only
    std::size_t A, B;  // 0-based line in the golden file and in the output at this point
  };
  std::vector<Op> ops;
  for (std::size_t k = 0; k < head; ++k) ops.push_back({' ', k, k});
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[head + i] == b[head + j]) {
      ops.push_back({' ', head + i++, head + j++});
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      ops.push_back({'-', head + i++, head + j});
    } else {
      ops.push_back({'+', head + i, head + j++});
    }
  }
  for (std::size_t k = 0; k < tail; ++k) ops.push_back({' ', a.size() - tail + k, b.size() - tail + k});

  // Hunks: each change with 3 unchanged lines either side; changes closer than that share one.
  constexpr std::size_t kContext = 3;
  std::string out;
  std::size_t shown = 0;
  std::size_t k = 0;
  while (k < ops.size()) {
    if (ops[k].Kind == ' ') {
      ++k;
      continue;
    }
    const std::size_t from = k >= kContext ? k - kContext : 0;
    std::size_t lastChange = k;
    for (std::size_t o = k + 1; o < ops.size() && o <= lastChange + 2 * kContext; ++o)
      if (ops[o].Kind != ' ') lastChange = o;
    const std::size_t to = std::min(ops.size(), lastChange + kContext + 1);
    out += "@@ golden line " + std::to_string(ops[from].A + 1) + ", output line " + std::to_string(ops[from].B + 1) + " @@\n";
    for (std::size_t o = from; o < to; ++o) {
      out += ops[o].Kind;
      out += Visible(ops[o].Kind == '+' ? b[ops[o].B] : a[ops[o].A]) + "\n";
      if (++shown >= 120) return out + "... (diff cut short)\n";
    }
    k = to;
  }
  return out;
}

// Compares `actual` with the golden file `name` (relative to tests/golden), or
// writes it when refreshing.
void ExpectGolden(const std::string& name, const std::string& actual) {
  const fs::path file = GoldenDir() / name;
  if (Refreshing()) {
    if (quillet::test::ReadBytes(file) != actual) quillet::test::WriteBytes(file, actual);
    return;
  }
  if (!fs::exists(file)) {
    ADD_FAILURE() << "no golden file tests/golden/" << name << " (bash scripts/refresh-goldens writes it)";
    return;
  }
  const std::string expected = quillet::test::ReadBytes(file);
  if (expected == actual) return;
  ADD_FAILURE() << "output differs from tests/golden/" << name
                << " (- golden, + now; if the change is intended: bash scripts/refresh-goldens)\n"
                << Diff(expected, actual);
}

// Golden files of `folder` starting with `prefix` that no case wrote or
// compared: removed when refreshing, a failure otherwise.
void ExpectNoOtherGoldens(const std::string& folder, const std::string& prefix, const std::set<std::string>& used) {
  const fs::path dir = GoldenDir() / folder;
  if (!fs::exists(dir)) return;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || used.count(folder + "/" + name)) continue;
    if (Refreshing())
      fs::remove(entry.path());
    else
      ADD_FAILURE() << "tests/golden/" << folder << "/" << name << " belongs to no case (bash scripts/refresh-goldens removes it)";
  }
}

// The driver's JSON as a golden a person can read: one `path = value` line per
// member, values as JSON writes them. A grid's cells (mostly empty) become its
// size and its filled cells; a list of numbers that are mostly 0 (the marks)
// its length and the others. Nothing is lost: every omitted cell is "" and
// every omitted number 0, so two outputs that differ give two readable forms
// that differ.
void WriteReadable(const json& value, const std::string& path, std::string& out) {
  auto line = [&](const std::string& at, const std::string& text) { out += at + " = " + text + "\n"; };
  if (value.is_object()) {
    if (value.empty()) line(path, "{}");
    for (const auto& [key, member] : value.items()) WriteReadable(member, path.empty() ? key : path + "." + key, out);
    return;
  }
  if (!value.is_array() || value.empty()) {
    line(path, value.dump(-1, ' ', false));
    return;
  }
  const bool table = std::all_of(value.begin(), value.end(), [](const json& row) {
    return row.is_array() && std::all_of(row.begin(), row.end(), [](const json& c) { return c.is_string(); });
  });
  if (table) {
    // Rows of cells: their sizes, then the cells that hold text.
    std::string sizes;
    for (const json& row : value) sizes += (sizes.empty() ? "" : ",") + std::to_string(row.size());
    const bool even = std::all_of(value.begin(), value.end(), [&](const json& r) { return r.size() == value[0].size(); });
    line(path + ".size", even ? std::to_string(value.size()) + " rows x " + std::to_string(value[0].size()) + " columns"
                              : std::to_string(value.size()) + " rows of " + sizes + " columns");
    for (std::size_t r = 0; r < value.size(); ++r)
      for (std::size_t c = 0; c < value[r].size(); ++c)
        if (!value[r][c].get_ref<const std::string&>().empty())
          line(path + "[" + std::to_string(r) + "][" + std::to_string(c) + "]", value[r][c].dump(-1, ' ', false));
    return;
  }
  const bool numbers = std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number_integer(); });
  const auto zeros = std::count_if(value.begin(), value.end(), [](const json& v) { return v.is_number_integer() && v == 0; });
  if (numbers && 2 * static_cast<std::size_t>(zeros) > value.size()) {
    std::string others;
    for (std::size_t i = 0; i < value.size(); ++i)
      if (value[i] != 0) others += " [" + std::to_string(i) + "]=" + value[i].dump();
    line(path, std::to_string(value.size()) + " numbers, " + (others.empty() ? "all 0" : "0 but" + others));
    return;
  }
  if (std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_primitive(); })) {
    line(path, value.dump(-1, ' ', false));
    return;
  }
  for (std::size_t i = 0; i < value.size(); ++i) WriteReadable(value[i], path + "[" + std::to_string(i) + "]", out);
}

// Compares the driver's output with its readable golden. The output must be
// the JSON exactly as the writer lays it out (2 blanks of indent, one line
// end), so the readable form pins its bytes too.
void ExpectDriverGolden(const std::string& name, const quillet::test::CliResult& result) {
  EXPECT_EQ(result.Out, result.State.dump(2) + "\n") << name << ": the driver's JSON is not laid out as its writer does";
  std::string readable;
  WriteReadable(result.State, "", readable);
  ExpectGolden(name, readable);
}

std::string Stem(const std::string& claim) { return claim.substr(0, claim.find('.')); }

// Each test runs the driver in a folder of its own holding the demo's kvz.ini
// and quillet.ini (the payers' tables and the earlier months on the demo's
// drive C), with drive C: on the demo's c/ folder: the outputs name only
// C:\ paths, alike on every machine and under wine.
class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* settings : {"kvz.ini", "quillet.ini"})
      quillet::test::WriteBytes(folder_ / settings, quillet::test::ReadBytes(fs::path(QUILLET_DEMO_DIR) / settings));
  }

  quillet::test::CliResult Run(const std::vector<std::string>& args) {
    return quillet::test::RunCli(folder_.path(), args, {std::string("QUILLET_DRIVE_C=") + QUILLET_DEMO_DIR + "/c"});
  }

  // The driver's JSON after receipt `receipt` (0-based) of `claim` is shown and `actions` are done.
  quillet::test::CliResult Driver(const std::string& claim, int receipt, const std::vector<std::string>& actions) {
    std::vector<std::string> args{"--json"};
    for (int i = 0; i < receipt; ++i) args.insert(args.end(), {"--do", "key:x"});
    for (const auto& a : actions) args.insert(args.end(), {"--do", a});
    args.push_back("C:\\kvz\\work\\" + claim);
    return Run(args);
  }

  quillet::test::TempDir folder_;
};

// Per receipt: as shown, the day view (key v), and the prescription window
// (key b) where the receipt has one.
TEST_F(GoldenTest, DriverJsonOfEveryDemoReceipt) {
  for (const std::string claim : kDemoClaims) {
    SCOPED_TRACE(claim);
    std::set<std::string> used;
    const auto first = Driver(claim, 0, {});
    ASSERT_EQ(first.Status, 0);
    ASSERT_TRUE(first.State.is_object()) << first.Out;
    const int count = first.State["state"]["FReceiptCount"];
    ASSERT_GT(count, 0);
    for (int receipt = 0; receipt < count; ++receipt) {
      SCOPED_TRACE("receipt " + std::to_string(receipt + 1));
      const std::string base = "driver/" + Stem(claim) + "-" + std::to_string(receipt + 1);
      const std::string ext = ".txt";
      const auto shown = Driver(claim, receipt, {});
      ASSERT_EQ(shown.Status, 0);
      ASSERT_EQ(shown.State["state"]["FCurrentReceipt"], receipt) << "key x did not reach the receipt";
      ExpectDriverGolden(base + ext, shown);
      used.insert(base + ext);

      const auto days = Driver(claim, receipt, {"key:v"});
      ASSERT_EQ(days.Status, 0);
      EXPECT_EQ(days.State["state"]["FDayViewShown"], true);
      ExpectDriverGolden(base + "-dayview" + ext, days);
      used.insert(base + "-dayview" + ext);

      const auto prescriptions = Driver(claim, receipt, {"key:b"});
      ASSERT_EQ(prescriptions.Status, 0);
      if (prescriptions.State["form2"].is_null()) {
        // No prescription fee: no window, and nothing changes but the patient name the search used
        // and the one message that says so.
        json expected = shown.State;
        expected["state"]["FPatientName"] = prescriptions.State["state"]["FPatientName"];
        expected["messages"].push_back("このレセプトには処方箋料がありません（処方の確認なし）");
        if (prescriptions.State != expected)
          ADD_FAILURE() << "key b without a window changed more than the patient name (- before, + after)\n"
                        << Diff(expected.dump(2), prescriptions.State.dump(2));
      } else {
        ExpectDriverGolden(base + "-prescriptions" + ext, prescriptions);
        used.insert(base + "-prescriptions" + ext);
      }
    }
    ExpectNoOtherGoldens("driver", Stem(claim) + "-", used);
  }
}

// The generic-drug analysis (button 15) and the drug count (button 16) of each claim file.
TEST_F(GoldenTest, DriverJsonOfTheTwoAnalyses) {
  for (const std::string claim : kDemoClaims) {
    SCOPED_TRACE(claim);
    for (int button : {15, 16}) {
      const auto r = Driver(claim, 0, {"click:Button" + std::to_string(button)});
      ASSERT_EQ(r.Status, 0);
      ExpectDriverGolden("driver/analyses-" + Stem(claim) + "-button" + std::to_string(button) + ".txt", r);
    }
  }
}

TEST_F(GoldenTest, CheckInEachFormatOfEveryDemoClaimFile) {
  for (const std::string claim : kDemoClaims) {
    for (const std::string format : {"text", "json", "csv"}) {
      SCOPED_TRACE(claim + " " + format);
      const auto r = Run({"check", "--format", format, "C:\\kvz\\work\\" + claim});
      EXPECT_TRUE(r.Status == 0 || r.Status == 1) << "status " << r.Status;
      ExpectGolden("check/" + Stem(claim) + "." + (format == "text" ? "txt" : format), r.Out);
    }
  }
}

}  // namespace
