// Whole-file passes at a hospital's size: a generated claim file of 50,000
// synthetic receipts (about 26 MB) whose drugs come from a real-size drug
// master, measured against a plain read of the same file in one run:
//   raw fread  <  line reader  <  index pass, drug-amount pass, start-up,
//   the whole-file check, and the check as quillet-cli check writes it in
//   each format (BM_HospitalCliCheck; QUILLET_THREADS sets its threads).
// The file and the masters are written to a temporary folder at start and
// removed at exit; nothing of them is stored.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>

#include <algorithm>
#include <sstream>

#include "app/form1.hpp"
#include "app/problem_list.hpp"
#include "app/ui.hpp"
#include "check/check_settings.hpp"
#include "check/file_check.hpp"
#include "check_command.hpp"
#include "receipt/claim_file.hpp"
#include "support/national_masters.hpp"
#include "support/national_reference.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"

namespace {

namespace fs = std::filesystem;
using quillet::Form1Model;
using quillet::RecordingUi;

// QUILLET_HOSPITAL_RECEIPTS makes a larger hospital (with QUILLET_HOSPITAL_DIR:
// a file of a million receipts to measure the window's memory on).
const int kReceipts = [] {
  const char* n = std::getenv("QUILLET_HOSPITAL_RECEIPTS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 50000;
}();

fs::path SharedData() {
  if (const char* env = std::getenv("QUILLET_SHARED_DATA")) return env;
  return QUILLET_SHARED_DATA;
}

class Hospital {
 public:
  static Hospital* Get() {
    static std::optional<Hospital> hospital = []() -> std::optional<Hospital> {
      if (!quillet::test::HasNationalData(SharedData())) return std::nullopt;
      return std::optional<Hospital>(std::in_place);
    }();
    return hospital ? &*hospital : nullptr;
  }

  // QUILLET_HOSPITAL_DIR keeps the folder (written there, not removed), for
  // timing whole processes on it: quillet-cli started in that folder.
  Hospital() {
    if (const char* keep = std::getenv("QUILLET_HOSPITAL_DIR")) {
      dir_ = keep;
      keep_ = true;
    } else {
      dir_ = fs::temp_directory_path() /
             ("quillet-hospital-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
              "-" + std::to_string(std::random_device{}()));
    }
    quillet::test::WriteClinicSettings(dir_, "work/");
    quillet::test::BuildNationalMasters(SharedData(), dir_ / "work", quillet::test::CategoryByLastDigit);
    WriteClaimFile();
  }
  ~Hospital() {
    std::error_code ec;
    if (!keep_) fs::remove_all(dir_, ec);
  }
  Hospital(const Hospital&) = delete;
  Hospital& operator=(const Hospital&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path ClaimFile() const { return dir_ / "work" / "hospital.uke"; }
  std::int64_t Bytes() const { return bytes_; }

 private:
  // Receipts shaped like the real sample's (about 520 bytes each): header,
  // insurance, two diseases, two procedures and three drugs with day counts.
  // One drug line in about 2,000 has a code the master lacks.
  void WriteClaimFile() {
    const quillet::test::NationalReference reference(SharedData());
    std::vector<std::string> drugs, procedures;
    for (const std::string& code : reference.ItemCodes()) (code[0] == '6' ? drugs : procedures).push_back(code);
    const auto& diseases = reference.DiseaseCodes();
    std::mt19937 random(7);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    const std::string name = quillet::ToSjis("患者　");
    std::string text = "IR,1,13,1,1234567,,hospital,202610,00,\r\n";
    text.reserve(static_cast<std::size_t>(kReceipts) * 540);
    int drugLine = 0;
    for (int r = 1; r <= kReceipts; ++r) {
      const std::string chart = std::to_string(100000 + r);
      text += "RE," + std::to_string(r) + ",1112,202610," + name + std::to_string(r) + ",1,19600101,70,,,,,," + chart +
              ",,,,,,,,,,,,,,,,,,,,,,,,\r\n";
      // The insurance claims what the lines add up to, as a real file does.
      std::string lines;
      int points = 0;
      for (int i = 0; i < 2; ++i) lines += "SY," + pick(diseases) + ",20240601,1,,,,\r\n";
      const std::string days = ",1,,,,,,,1,,,,,,,,,,,,,,,,,,,,,,,";
      for (int i = 0; i < 2; ++i) {
        lines += "SI,12,1," + pick(procedures) + ",,75,2,,,,,," + days + "\r\n";
        points += 75 * 2;
      }
      for (int i = 0; i < 3; ++i) {
        const std::string code = ++drugLine % 2000 == 0 ? std::string("699999999") : pick(drugs);
        const int count = 1 + static_cast<int>(random() % 14);
        lines += "IY,21,1," + code + "," + std::to_string(1 + random() % 3) + ",10," + std::to_string(count) + ",,,,,," +
                 days + "\r\n";
        points += 10 * count;
      }
      text += "HO,06123456,1,2,3," + std::to_string(points) + ",,,,,,300,\r\n" + lines;
    }
    std::ofstream out(ClaimFile(), std::ios::binary);
    out << text;
    bytes_ = static_cast<std::int64_t>(text.size());
  }

  fs::path dir_;
  bool keep_ = false;
  std::int64_t bytes_ = 0;
};

bool Ready(benchmark::State& state, Hospital*& hospital) {
  hospital = Hospital::Get();
  if (hospital == nullptr) {
    state.SkipWithError("real data not found: set QUILLET_SHARED_DATA to the shared data folder");
    return false;
  }
  return true;
}

// A model started on the hospital without a claim file: its masters.
struct Opened {
  RecordingUi ui;
  Form1Model model{ui, ui};
  explicit Opened(const Hospital& h) {
    model.SetCurrentFolder(h.Dir());
    model.FormCreate("");
  }
};

void BM_HospitalRawRead(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    std::FILE* f = std::fopen(h->ClaimFile().string().c_str(), "rb");
    std::size_t total = 0, n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) total += n;
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
}
BENCHMARK(BM_HospitalRawRead)->Unit(benchmark::kMillisecond);

void BM_HospitalLineReader(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  for (auto _ : state) {
    quillet::LineReader reader;
    reader.Open(h->ClaimFile());
    std::string_view line;
    std::size_t lines = 0;
    while (reader.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
}
BENCHMARK(BM_HospitalLineReader)->Unit(benchmark::kMillisecond);

void BM_HospitalIndexPass(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  // The pass the main window makes when it opens the file.
  quillet::ClaimFile file;
  for (auto _ : state) {
    file.Close();
    if (!file.OpenIndexed(h->ClaimFile()) || file.ReceiptCount() != kReceipts)
      state.SkipWithError("the hospital file was not indexed");
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
  state.counters["index_bytes_per_receipt"] =
      static_cast<double>(file.Index().MemoryBytes()) / file.ReceiptCount();
}
BENCHMARK(BM_HospitalIndexPass)->Unit(benchmark::kMillisecond);

void BM_HospitalScanDrugAmounts(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  quillet::ClaimFile file;
  if (!file.OpenIndexed(h->ClaimFile())) {
    state.SkipWithError("the hospital file was not indexed");
    return;
  }
  for (auto _ : state) {
    const quillet::Result<quillet::DrugAmountTotals> totals =
        quillet::ScanDrugAmounts(file.Reader(), file.StartPosition(), opened.model.MastersInUse().Drugs,
                                 [](std::string_view, std::string_view, std::string_view) {});
    if (!totals || totals->drugLines != 3 * kReceipts) state.SkipWithError("not every drug line was read");
    benchmark::DoNotOptimize(totals);
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
}
BENCHMARK(BM_HospitalScanDrugAmounts)->Unit(benchmark::kMillisecond);

void BM_HospitalStartupToFirstReceipt(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  for (auto _ : state) {
    RecordingUi ui;
    Form1Model model(ui, ui);
    model.SetCurrentFolder(h->Dir());
    model.FormCreate("work/hospital.uke");
    if (static_cast<int>(model.Index().size()) != kReceipts || !ui.Messages.empty()) state.SkipWithError("start-up failed");
  }
}
BENCHMARK(BM_HospitalStartupToFirstReceipt)->Unit(benchmark::kMillisecond);

void BM_HospitalStartupWithoutClaimFile(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  for (auto _ : state) {
    RecordingUi ui;
    Form1Model model(ui, ui);
    model.SetCurrentFolder(h->Dir());
    model.FormCreate("");
    benchmark::DoNotOptimize(model.MastersInUse().Drugs);
    if (!ui.Messages.empty()) state.SkipWithError("start-up showed a message");
  }
}
BENCHMARK(BM_HospitalStartupWithoutClaimFile)->Unit(benchmark::kMillisecond);

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// The heap the index of the file holds, the baseline of the check's memory.
void BM_HospitalIndexHeap(benchmark::State& state) {
  Hospital* h = nullptr;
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
BENCHMARK(BM_HospitalIndexHeap)->Unit(benchmark::kMillisecond);

// A finding as the check benchmarks write it: one short text line.
void WriteFinding(std::ostream& out, const quillet::Finding& f) {
  out << f.Line << ": " << quillet::FindingKindName(f.Kind) << " " << f.Record << " " << f.Code << "\n";
}

// One pass of the check over the file, every receipt checked. With `write`,
// what quillet-cli check does after its start-up: every finding written as a
// text line. The file's drug counts mostly differ from their day counts, so
// there are many findings. Without it, what the check itself costs.
// With `national`, the payers' full masters loaded as national-masters= loads them, and their rules run.
void CheckPass(benchmark::State& state, bool write, bool national = false) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  const quillet::Masters masters = opened.model.MastersInUse();
  quillet::CheckSettings settings;
  if (national) {
    auto loaded = std::make_shared<quillet::NationalMasters>();
    loaded->Load(quillet::test::FullNationalMastersDir(SharedData()), "national");
    if (!loaded->HasProcedures() || !loaded->HasDrugs()) {
      state.SkipWithError("the full national masters are not in the shared data folder");
      return;
    }
    settings.National = std::move(loaded);
  }
  std::size_t peak = 0, findings = 0, receipts = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    quillet::ClaimFile file;
    file.Open(h->ClaimFile());
    std::ostringstream out;
    findings = receipts = peak = 0;
    quillet::CheckEveryReceipt(file, masters, [&](const quillet::Receipt& r, const std::vector<quillet::Finding>& f) {
      ++receipts;
      if (write)
        for (const quillet::Finding& one : f) WriteFinding(out, one);
      findings += f.size();
      // Sampled: the heap the check holds beside the text it wrote.
      if (r.Position % 1000 == 0) peak = std::max(peak, HeapInUse() - before - out.view().size());
      return true;
    }, nullptr, settings);
    benchmark::DoNotOptimize(out);
    if (receipts != static_cast<std::size_t>(kReceipts)) state.SkipWithError("not every receipt was checked");
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
  state.counters["heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["findings"] = static_cast<double>(findings);
}
void BM_HospitalCheck(benchmark::State& state) { CheckPass(state, true); }
void BM_HospitalCheckOnly(benchmark::State& state) { CheckPass(state, false); }
void BM_HospitalCheckNational(benchmark::State& state) { CheckPass(state, false, true); }
// Wall time as the figure (the check runs on several threads); the CPU
// column is the whole process's, every checker thread included, which a busy
// machine disturbs less than the wall time.
BENCHMARK(BM_HospitalCheck)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckNational)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The problem list's check of the whole file, as the window runs it: every
// finding kept as a row of the worklist with its note; the heap it holds after,
// by finding.
void BM_HospitalProblemList(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  const quillet::Masters masters = opened.model.MastersInUse();
  std::size_t held = 0, findings = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    quillet::ProblemListModel list;
    list.RunNow("hospital.uke", h->ClaimFile(), masters);
    if (list.CheckedReceipts() != kReceipts) state.SkipWithError("not every receipt was checked");
    findings = list.Findings().size();
    held = HeapInUse() - before;
    benchmark::DoNotOptimize(list);
  }
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["heap_MB"] = static_cast<double>(held) / 1e6;
  state.counters["bytes_per_finding"] = findings ? static_cast<double>(held) / static_cast<double>(findings) : 0;
}
BENCHMARK(BM_HospitalProblemList)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The text BM_HospitalCheck writes, alone: every finding of the file written
// the same way from a list made beforehand. The visitor runs on the one
// thread that hands receipts on in file order, so this is a floor of the
// check's wall time however fast the checking threads are.
void BM_HospitalWriteFindings(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  const quillet::Masters masters = opened.model.MastersInUse();
  quillet::ClaimFile file;
  file.Open(h->ClaimFile());
  std::vector<quillet::Finding> all;
  quillet::CheckEveryReceipt(file, masters, [&](const quillet::Receipt&, const std::vector<quillet::Finding>& f) {
    all.insert(all.end(), f.begin(), f.end());
    return true;
  });
  for (auto _ : state) {
    std::ostringstream out;
    for (const quillet::Finding& one : all) WriteFinding(out, one);
    benchmark::DoNotOptimize(out);
  }
  state.counters["findings"] = static_cast<double>(all.size());
}
BENCHMARK(BM_HospitalWriteFindings)->Unit(benchmark::kMillisecond);

// What quillet-cli check does after its start-up, in each format: the check
// with every finding written as the command writes it, to the null device.
// The figure to hold against the line reader.
void BM_HospitalCliCheck(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  const quillet::Masters masters = opened.model.MastersInUse();
  const auto format = static_cast<quillet::cli::CheckFormat>(state.range(0));
  std::FILE* null = std::fopen("/dev/null", "wb");
  long long findings = 0;
  for (auto _ : state) {
    quillet::ClaimFile file;
    file.Open(h->ClaimFile());
    const auto counts = quillet::cli::WriteCheck(file, masters, quillet::DefaultCheckSettings(), format,
                                                 "work/hospital.uke", null);
    if (!counts || counts->Receipts != kReceipts) state.SkipWithError("not every receipt was checked");
    else findings = counts->Findings;
  }
  std::fclose(null);
  state.SetBytesProcessed(state.iterations() * h->Bytes());
  state.counters["findings"] = static_cast<double>(findings);
  state.SetLabel(format == quillet::cli::CheckFormat::Text ? "text"
                 : format == quillet::cli::CheckFormat::Json ? "json" : "csv");
}
BENCHMARK(BM_HospitalCliCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
