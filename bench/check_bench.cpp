// The whole-file check at a hospital's size: a generated claim file of 50,000
// synthetic receipts whose codes come from real-size masters, measured in one
// run against reading the same file line by line and against its index alone
// (time, and the heap the check holds beyond what the index holds).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/form1.hpp"
#include "app/problem_list.hpp"
#include "app/ui.hpp"
#include "check/file_check.hpp"
#include "receipt/claim_file.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"

namespace {

namespace fs = std::filesystem;
using quillet::Form1Model;
using quillet::RecordingUi;

constexpr int kReceipts = 50000;

fs::path SharedData() {
  if (const char* env = std::getenv("QUILLET_SHARED_DATA")) return env;
  return QUILLET_SHARED_DATA;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// A clinic folder with real-size masters and the generated file, built once.
class CheckedHospital {
 public:
  static CheckedHospital* Get() {
    static std::optional<CheckedHospital> hospital = []() -> std::optional<CheckedHospital> {
      if (!quillet::test::HasNationalData(SharedData())) return std::nullopt;
      return std::optional<CheckedHospital>(std::in_place);
    }();
    return hospital ? &*hospital : nullptr;
  }

  CheckedHospital() {
    dir_ = fs::temp_directory_path() /
           ("quillet-check-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    quillet::test::WriteClinicSettings(dir_, "work/");
    quillet::test::BuildNationalMasters(SharedData(), dir_ / "work");
    WriteClaimFile();
    model_.CurrentFolder = dir_;
    model_.FormCreate("");
  }
  ~CheckedHospital() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  CheckedHospital(const CheckedHospital&) = delete;
  CheckedHospital& operator=(const CheckedHospital&) = delete;

  fs::path ClaimFile() const { return dir_ / "work" / "hospital.uke"; }
  std::int64_t Bytes() const { return bytes_; }
  quillet::Masters Masters() const { return quillet::MastersOf(model_); }

 private:
  // Receipts shaped like the real sample's: header, insurance, two diseases,
  // two procedures and three drugs with day counts; one drug line in about
  // 2,000 has a code the master lacks.
  void WriteClaimFile() {
    const quillet::test::NationalReference reference(SharedData());
    std::vector<std::string> drugs, procedures;
    for (const std::string& code : reference.ItemCodes()) (code[0] == '6' ? drugs : procedures).push_back(code);
    const auto& diseases = reference.DiseaseCodes();
    std::mt19937 random(7);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::string name = quillet::ToSjis("患者　");
    std::string text = "IR,1,13,1,1234567,,hospital,202610,00,\r\n";
    int drugLine = 0;
    for (int r = 1; r <= kReceipts; ++r) {
      text += "RE," + std::to_string(r) + ",1112,202610," + name + std::to_string(r) + ",1,19600101,70,,,,,," +
              std::to_string(100000 + r) + ",,,,,,,,,,,,,,,,,,,,,,,,\r\n";
      text += "HO,06123456,1,2,3,1200,,,,,,300,\r\n";
      for (int i = 0; i < 2; ++i) text += "SY," + pick(diseases) + ",20240601,1,,,,\r\n";
      const std::string days = ",1,,,,,,,1,,,,,,,,,,,,,,,,,,,,,,,";
      for (int i = 0; i < 2; ++i) text += "SI,12,1," + pick(procedures) + ",,75,2,,,,,," + days + "\r\n";
      for (int i = 0; i < 3; ++i) {
        const std::string code = ++drugLine % 2000 == 0 ? std::string("699999999") : pick(drugs);
        text += "IY,21,1," + code + "," + std::to_string(1 + random() % 3) + ",10,2,,,,,," + days + "\r\n";
      }
    }
    std::ofstream out(ClaimFile(), std::ios::binary);
    out << text;
    bytes_ = static_cast<std::int64_t>(text.size());
  }

  fs::path dir_;
  std::int64_t bytes_ = 0;
  RecordingUi ui_;
  Form1Model model_{ui_, ui_};
};

bool Ready(benchmark::State& state, CheckedHospital*& hospital) {
  hospital = CheckedHospital::Get();
  if (hospital == nullptr) {
    state.SkipWithError("real data not found: set QUILLET_SHARED_DATA to the shared data folder");
    return false;
  }
  return true;
}

void BM_CheckBaseLineReader(benchmark::State& state) {
  CheckedHospital* h = nullptr;
  if (!Ready(state, h)) return;
  for (auto _ : state) {
    quillet::LineReader reader;
    reader.Open(h->ClaimFile());
    quillet::TextLine line;
    std::size_t lines = 0;
    while (reader.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
}
BENCHMARK(BM_CheckBaseLineReader)->Unit(benchmark::kMillisecond);

void BM_CheckBaseIndexOnly(benchmark::State& state) {
  CheckedHospital* h = nullptr;
  if (!Ready(state, h)) return;
  std::size_t heap = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    quillet::ClaimFile file;
    file.OpenIndexed(h->ClaimFile());
    heap = HeapInUse() - before;
    if (file.ReceiptCount() != kReceipts) state.SkipWithError("the file was not indexed");
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
  state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
}
BENCHMARK(BM_CheckBaseIndexOnly)->Unit(benchmark::kMillisecond);

// What quillet-cli check does after its start-up: one pass over the file,
// every receipt checked, every finding written as text.
void BM_CheckWholeFile(benchmark::State& state) {
  CheckedHospital* h = nullptr;
  if (!Ready(state, h)) return;
  const quillet::Masters masters = h->Masters();
  std::size_t peak = 0;
  std::size_t findings = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    quillet::ClaimFile file;
    file.Open(h->ClaimFile());
    std::ostringstream out;
    findings = 0;
    peak = 0;
    quillet::CheckEveryReceipt(file, masters, [&](const quillet::Receipt& r, const std::vector<quillet::Finding>& f) {
      for (const quillet::Finding& one : f) out << one.Line << ": " << quillet::FindingKindName(one.Kind) << " " << one.Code << "\n";
      findings += f.size();
      // Sampled: the heap the check holds.
      if (r.Position % 1000 == 0) peak = std::max(peak, HeapInUse() - before - out.view().size());
      return true;
    });
    benchmark::DoNotOptimize(out);
  }
  // One drug line in 2,000 is unknown: 150,000 drug lines give 75 findings.
  if (findings != 3 * kReceipts / 2000) state.SkipWithError("unexpected number of findings");
  state.SetBytesProcessed(state.iterations() * h->Bytes());
  state.counters["heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckWholeFile)->Unit(benchmark::kMillisecond);

}  // namespace
