// Start-up and receipt display at real size: masters built from the national
// masters (about 31,000 item rows and 30,000 disease and modifier rows) in a
// temporary clinic folder, the real claim file of 75 receipts, and a synthetic
// receipt that fills the 79 detail rows of the grid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "app/ui.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "text/cp932.hpp"

namespace {

namespace fs = std::filesystem;
using quillet::Form1Model;
using quillet::RecordingUi;

fs::path SharedData() {
  // An environment override lets the program run from an installed copy.
  if (const char* env = std::getenv("QUILLET_SHARED_DATA")) return env;
  return QUILLET_SHARED_DATA;
}

// The clinic folder, built once for the whole run and removed at exit.
class Clinic {
 public:
  static Clinic* Get() {
    static std::optional<Clinic> clinic = []() -> std::optional<Clinic> {
      if (!quillet::test::HasNationalData(SharedData())) return std::nullopt;
      return std::optional<Clinic>(std::in_place);
    }();
    return clinic ? &*clinic : nullptr;
  }

  Clinic() {
    dir_ = fs::temp_directory_path() /
           ("quillet-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
            std::to_string(std::random_device{}()));
    quillet::test::WriteClinicSettings(dir_, "work/");
    quillet::test::BuildNationalMasters(SharedData(), dir_ / "work");
    fs::copy_file(quillet::test::RealClaimFile(SharedData()), dir_ / "work" / "claim.uke");
    // The shared copy is read-only; the temporary folder must stay removable.
    fs::permissions(dir_ / "work" / "claim.uke", fs::perms::owner_write, fs::perm_options::add);
    WriteLongReceipt();
  }
  ~Clinic() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Clinic(const Clinic&) = delete;
  Clinic& operator=(const Clinic&) = delete;

  const fs::path& Dir() const { return dir_; }

 private:
  // One receipt of 79 procedure and drug lines of real codes, taken from far
  // into the masters so that nothing is found near the start of a table, and a
  // few diseases with modifiers.
  void WriteLongReceipt() {
    const quillet::test::NationalReference reference(SharedData());
    const auto& items = reference.ItemCodes();
    const auto& diseases = reference.DiseaseCodes();
    const auto& modifiers = reference.ModifierCodes();
    std::string text = "IR,1,13,1,1234567,,clinic,202406,00,\r\n"
                       "RE,1,1112,202406,patient,1,19600101,70,,,,,,1001,\r\n"
                       "HO,06123456,1,2,3,1200,,,,,,300,\r\n";
    for (std::size_t i = 0; i < 5; ++i) {
      text += "SY," + diseases[diseases.size() - 1 - i * 997] + ",20240601,1," + modifiers[modifiers.size() - 1 - i] +
              ",,,\r\n";
    }
    for (std::size_t i = 0; i < 79; ++i) {
      // Drugs (6...), procedures (1...) and materials (7...) in the master's order.
      const std::string& code = items[items.size() - 1 - i * 389];
      const std::string days = "1,,1,,1,,,,,,,,,,,,,,,,,,,,,,,,,,";
      if (code[0] == '7') {
        text += "TO,21,1," + code + ",1,10,1,007,100,,,,,,,,," + days + "\r\n";
      } else {
        text += (code[0] == '6' ? "IY" : "SI") + std::string(",21,1,") + code + ",1,10,1,,,,,,," + days + "\r\n";
      }
    }
    std::ofstream out(dir_ / "work" / "long.uke", std::ios::binary);
    out << text;
  }

  fs::path dir_;
};

// A model started on the clinic with the given first argument.
struct Started {
  RecordingUi ui;
  Form1Model model{ui, ui};
  Started(const fs::path& dir, const std::string& argument) {
    model.SetCurrentFolder(dir);
    model.FormCreate(quillet::ToSjis(argument));
  }
};

bool Ready(benchmark::State& state, Clinic*& clinic) {
  clinic = Clinic::Get();
  if (clinic == nullptr) {
    state.SkipWithError("real data not found: set QUILLET_SHARED_DATA to the shared data folder");
    return false;
  }
  return true;
}

void BM_StartupWithoutClaimFile(benchmark::State& state) {
  Clinic* clinic = nullptr;
  if (!Ready(state, clinic)) return;
  for (auto _ : state) {
    Started started(clinic->Dir(), "");
    benchmark::DoNotOptimize(started.model.MastersInUse().Drugs);
    if (!started.ui.Messages.empty()) state.SkipWithError("start-up showed a message");
  }
}
BENCHMARK(BM_StartupWithoutClaimFile)->Unit(benchmark::kMillisecond);

void BM_StartupWithRealClaimFile(benchmark::State& state) {
  Clinic* clinic = nullptr;
  if (!Ready(state, clinic)) return;
  for (auto _ : state) {
    Started started(clinic->Dir(), "work/claim.uke");
    if (started.model.Index().size() != 75) state.SkipWithError("the real claim file was not indexed");
  }
}
BENCHMARK(BM_StartupWithRealClaimFile)->Unit(benchmark::kMillisecond);

void BM_ShowReceiptOf79DetailLines(benchmark::State& state) {
  Clinic* clinic = nullptr;
  if (!Ready(state, clinic)) return;
  Started started(clinic->Dir(), "work/long.uke");
  const quillet::Form1Snapshot shown = started.model.Snapshot();
  if (shown.ReceiptCount != 1 || shown.DetailRowCount != 80) {
    state.SkipWithError("the long receipt did not fill the detail grid");
    return;
  }
  for (auto _ : state) {
    started.model.ShowReceiptAt(0, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowReceiptOf79DetailLines)->Unit(benchmark::kMicrosecond);

void BM_ShowEveryRealReceipt(benchmark::State& state) {
  Clinic* clinic = nullptr;
  if (!Ready(state, clinic)) return;
  Started started(clinic->Dir(), "work/claim.uke");
  const int receipts = static_cast<int>(started.model.Index().size());
  if (receipts != 75) {
    state.SkipWithError("the real claim file was not indexed");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < receipts; ++i) started.model.ShowReceiptAt(i, 0, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * receipts);
}
BENCHMARK(BM_ShowEveryRealReceipt)->Unit(benchmark::kMillisecond);

}  // namespace
