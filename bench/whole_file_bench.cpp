// Whole-file passes at a hospital's size: a generated claim file of 50,000
// synthetic receipts (about 26 MB) whose drugs come from a real-size drug
// master, and a second of 50,000 distinct patients made of the real sample's
// receipts (BM_Distinct*), measured against a plain read of the same file in one run:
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
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>

#include <algorithm>
#include <sstream>

#include "app/form1.hpp"
#include "app/problem_list.hpp"
#include "app/ui.hpp"
#include "check/check_settings.hpp"
#include "check/earlier_claims.hpp"
#include "check/file_check.hpp"
#include "check_command.hpp"
#include "masters/national_masters.hpp"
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

// QUILLET_DISTINCT_RECEIPTS: the size of the second file, of distinct patients.
const int kDistinctReceipts = [] {
  const char* n = std::getenv("QUILLET_DISTINCT_RECEIPTS");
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
    WritePointTable();
    WriteDistinctFile();
  }
  ~Hospital() {
    std::error_code ec;
    if (!keep_) fs::remove_all(dir_, ec);
  }
  Hospital(const Hospital&) = delete;
  Hospital& operator=(const Hospital&) = delete;

  const fs::path& Dir() const { return dir_; }
  fs::path PointTableDir() const { return dir_ / "tensuhyo"; }
  fs::path ClaimFile() const { return dir_ / "work" / "hospital.uke"; }
  // The claim files of the twelve months before, one YYMM folder each (2510
  // .. 2609): the same receipts, each month's own claim and treatment month.
  // Written when first asked for.
  fs::path EarlierClaims() {
    const fs::path folder = dir_ / "earlier";
    if (!earlierWritten_) {
      const std::string text = [&] {
        std::ifstream in(ClaimFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }();
      for (int back = 1; back <= kEarlierMonths; ++back) {
        const int index = 2026 * 12 + 9 - back;  // 2026/10 is month index 9 of 2026
        const std::string claim = std::to_string(index / 12) + (index % 12 + 1 < 10 ? "0" : "") +
                                  std::to_string(index % 12 + 1);
        const int t = index - 1;  // treated the month before it was claimed
        const std::string treated = std::to_string(t / 12) + (t % 12 + 1 < 10 ? "0" : "") + std::to_string(t % 12 + 1);
        std::string month = text;
        // The IR's claim month, and every RE's treatment month.
        month.replace(month.find(",202610,"), 8, "," + claim + ",");
        for (std::size_t at = 0; (at = month.find(",1112,202610,", at)) != std::string::npos; at += 13)
          month.replace(at + 6, 6, treated);
        fs::create_directories(folder / claim.substr(2));
        std::ofstream(folder / claim.substr(2) / "jcsvs.uke", std::ios::binary) << month;
      }
      earlierWritten_ = true;
    }
    return folder;
  }
  static constexpr int kEarlierMonths = 12;
  std::int64_t Bytes() const { return bytes_; }
  // The second file: every receipt another patient's.
  fs::path DistinctFile() const { return dir_ / "work" / "distinct.uke"; }
  std::int64_t DistinctBytes() const { return distinctBytes_; }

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

  // An electronic point table of about the real one's size, in its layout,
  // over the procedure codes the file bills: a row of the 補助マスター per code
  // (one in three with a 包括 group), 20,000 包括 rows in 2,000 groups, 背反
  // rows of 40,000 (one day), 60,000 (the month), 10,000 (the same time) and
  // 2,000 (a week), and 4,000 count limits.
  void WritePointTable() {
    const quillet::test::NationalReference reference(SharedData());
    std::vector<std::string> procedures;
    for (const std::string& code : reference.ItemCodes())
      if (code[0] == '1') procedures.push_back(code);
    std::mt19937 random(11);
    auto pick = [&] { return procedures[random() % procedures.size()]; };
    auto quoted = [](std::initializer_list<std::string> fields, int columns) {
      std::string line;
      int c = 0;
      for (const std::string& f : fields) line += std::string(c++ ? "," : "") + "\"" + f + "\"";
      for (; c < columns; ++c) line += ",\"\"";
      return line + "\r\n";
    };
    const std::string name = quillet::ToSjis("診療行為");
    fs::create_directories(PointTableDir());
    auto write = [&](const char* file, const std::string& text) {
      std::ofstream(PointTableDir() / file, std::ios::binary) << text;
    };
    std::string text;
    for (const std::string& code : procedures) {
      const bool grouped = random() % 3 == 0;
      const std::string unit = grouped ? std::to_string(1 + random() % 3) : "0";
      const std::string group = grouped ? std::to_string(1 + random() % 2000) : "0";
      text += quoted({"0", code, name, unit, group, "0", "0", "0", "0", "1", "1", "0", "0", "", "", "", "", "", "", "0",
                      "0", "", "", "", "", "20240601", "99999999"},
                     27);
    }
    write("01hojo.csv", text);
    text.clear();
    for (int i = 0; i < 20000; ++i)
      text += quoted({"0", std::to_string(1 + random() % 2000), pick(), name, "0", "20240601", "99999999"}, 7);
    write("02hokatsu.csv", text);
    const std::pair<const char*, int> pairs[] = {
        {"03-1haihan.csv", 40000}, {"03-2haihan.csv", 60000}, {"03-3haihan.csv", 10000}, {"03-4haihan.csv", 2000}};
    for (const auto& [file, rows] : pairs) {
      text.clear();
      for (int i = 0; i < rows; ++i)
        text += quoted({"0", pick(), name, pick(), name, std::to_string(1 + random() % 3), "0", "", "20240601",
                        "99999999"},
                       10);
      write(file, text);
    }
    text.clear();
    const char* units[] = {"121", "131", "138", "142", "146", "53"};
    for (int i = 0; i < 4000; ++i)
      text += quoted({"0", pick(), name, units[random() % 6], name, std::to_string(1 + random() % 3), "0", "", "", "",
                      "", "", "20240601", "99999999"},
                     14);
    write("05santei.csv", text);
  }

  // A hospital's file of distinct patients with the findings of a real one:
  // the receipts of the shared real sample, each written again and again
  // under a chart number, a name and a receipt number of its own (the real
  // file is read here, not kept). Its mix of lines and findings (no disease
  // on most receipts, unknown codes on a third, a few payer numbers) is the
  // sample's; no two receipts are one patient's, and no closing record.
  void WriteDistinctFile() {
    std::ifstream in(SharedData() / "real-claims" / "RECEIPTC_GAIRAI_SAMPLE.UKE", std::ios::binary);
    const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string head;
    std::vector<std::vector<std::string>> receipts;  // each its lines, with their line ends
    for (std::size_t at = 0; at < real.size();) {
      const std::size_t lf = real.find('\n', at);
      const std::size_t end = lf == std::string::npos ? real.size() : lf + 1;
      const std::string line = real.substr(at, end - at);
      at = end;
      if (line.starts_with("GO,")) continue;
      if (line.starts_with("RE,")) receipts.emplace_back();
      if (receipts.empty()) head += line;
      else receipts.back().push_back(line);
    }
    if (receipts.empty()) return;
    std::ofstream out(DistinctFile(), std::ios::binary);
    std::string text = head;
    distinctBytes_ = 0;
    for (int r = 1; r <= kDistinctReceipts; ++r) {
      const std::vector<std::string>& lines = receipts[static_cast<std::size_t>(r - 1) % receipts.size()];
      // The RE line's receipt number (field 2), name (5) and chart number (14) made this receipt's own.
      std::vector<std::string> fields;
      for (std::size_t at = 0;;) {
        const std::size_t comma = lines[0].find(',', at);
        fields.push_back(lines[0].substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      fields[1] = std::to_string(r);
      fields[4] += std::to_string(r);
      fields[13] = std::to_string(10000000 + r);
      std::string re = fields[0];
      for (std::size_t f = 1; f < fields.size(); ++f) (re += ',') += fields[f];
      text += re;
      for (std::size_t i = 1; i < lines.size(); ++i) text += lines[i];
      if (text.size() > (16u << 20)) {
        out << text;
        distinctBytes_ += static_cast<std::int64_t>(text.size());
        text.clear();
      }
    }
    out << text;
    distinctBytes_ += static_cast<std::int64_t>(text.size());
  }

  fs::path dir_;
  bool keep_ = false;
  bool earlierWritten_ = false;
  std::int64_t bytes_ = 0, distinctBytes_ = 0;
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

void LineReaderPass(benchmark::State& state, bool distinct) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  for (auto _ : state) {
    quillet::LineReader reader;
    reader.Open(distinct ? h->DistinctFile() : h->ClaimFile());
    std::string_view line;
    std::size_t lines = 0;
    while (reader.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * (distinct ? h->DistinctBytes() : h->Bytes()));
}
void BM_HospitalLineReader(benchmark::State& state) { LineReaderPass(state, false); }
void BM_DistinctLineReader(benchmark::State& state) { LineReaderPass(state, true); }
BENCHMARK(BM_HospitalLineReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DistinctLineReader)->Unit(benchmark::kMillisecond);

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
void CheckPass(benchmark::State& state, bool write, bool national = false, bool pointTable = false) {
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
  if (pointTable) {
    auto table = std::make_shared<quillet::PointTable>();
    table->Load(h->PointTableDir(), "tensuhyo");
    if (!table->Problems().empty() || table->PairCount() != 112000) {
      state.SkipWithError("the generated point table was not read whole");
      return;
    }
    settings.ElectronicPointTable = std::move(table);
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
// The same check with the generated electronic point table on (point-table=),
// beside BM_HospitalCheckOnly (off); and with the national masters as well.
void BM_HospitalCheckPointTable(benchmark::State& state) { CheckPass(state, false, false, true); }
void BM_HospitalCheckNationalAndPointTable(benchmark::State& state) { CheckPass(state, false, true, true); }
// Wall time as the figure (the check runs on several threads); the CPU
// column is the whole process's, every checker thread included, which a busy
// machine disturbs less than the wall time.
BENCHMARK(BM_HospitalCheck)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckNational)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckPointTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckNationalAndPointTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Reading the generated point table as point-table= reads it.
void BM_PointTableLoad(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  for (auto _ : state) {
    quillet::PointTable table;
    table.Load(h->PointTableDir(), "tensuhyo");
    if (table.PairCount() != 112000) state.SkipWithError("the generated point table was not read whole");
  }
}
BENCHMARK(BM_PointTableLoad)->Unit(benchmark::kMillisecond);

// The check with the twelve months before it on (earlier-claims=), against
// BM_HospitalCheckOnly of the month alone: the history read for the file
// (every earlier receipt of the same patients) and the rules across months,
// as quillet-cli check makes them for each file. The history's heap and its
// own reading time are the counters. With `pointTable`, the generated point
// table as well (its 6-month and per-patient limits then add the earlier
// months), against BM_HospitalCheckPointTable.
void EarlierMonthsPass(benchmark::State& state, bool pointTable) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  const quillet::Masters masters = opened.model.MastersInUse();
  quillet::CheckSettings settings;
  settings.EarlierClaimsPath = h->EarlierClaims();
  settings.EarlierClaimsFolder = "earlier";
  if (pointTable) {
    auto table = std::make_shared<quillet::PointTable>();
    table->Load(h->PointTableDir(), "tensuhyo");
    if (!table->Problems().empty() || table->PairCount() != 112000) {
      state.SkipWithError("the generated point table was not read whole");
      return;
    }
    settings.ElectronicPointTable = std::move(table);
  }
  std::size_t findings = 0, receipts = 0, historyBytes = 0, months = 0;
  double historySeconds = 0;
  for (auto _ : state) {
    quillet::ClaimFile file;
    file.Open(h->ClaimFile());
    std::vector<quillet::FileError> told;
    const auto start = std::chrono::steady_clock::now();
    quillet::CheckSettings forFile = settings;
    forFile.Earlier = quillet::ReadEarlierClaimsFor(file, forFile, told);
    historySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    findings = receipts = 0;
    quillet::CheckEveryReceipt(file, masters, [&](const quillet::Receipt&, const std::vector<quillet::Finding>& f) {
      ++receipts;
      findings += f.size();
      return true;
    }, nullptr, forFile);
    historyBytes = forFile.Earlier->MemoryBytes();
    months = forFile.Earlier->ClaimMonths().size();
    if (receipts != static_cast<std::size_t>(kReceipts) || months != Hospital::kEarlierMonths)
      state.SkipWithError("not every receipt was checked, or not every earlier month read");
  }
  state.SetBytesProcessed(state.iterations() * h->Bytes());
  state.counters["history_MB"] = static_cast<double>(historyBytes) / 1e6;
  state.counters["history_ms"] = 1e3 * historySeconds / static_cast<double>(state.iterations());
  state.counters["findings"] = static_cast<double>(findings);
}
void BM_HospitalCheckEarlierMonths(benchmark::State& state) { EarlierMonthsPass(state, false); }
void BM_HospitalCheckPointTableEarlierMonths(benchmark::State& state) { EarlierMonthsPass(state, true); }
BENCHMARK(BM_HospitalCheckPointTableEarlierMonths)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_HospitalCheckEarlierMonths)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The history of the twelve earlier months alone, as the check reads it.
void BM_HospitalEarlierHistory(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  const fs::path folder = h->EarlierClaims();
  std::size_t receipts = 0;
  for (auto _ : state) {
    const auto history = quillet::EarlierClaims::Read(folder, "earlier", 202610, "1234567");
    receipts = history->ReceiptCount();
  }
  if (receipts != static_cast<std::size_t>(Hospital::kEarlierMonths * kReceipts)) state.SkipWithError(("not every receipt read: " + std::to_string(receipts)).c_str());
  state.SetBytesProcessed(state.iterations() * h->Bytes() * Hospital::kEarlierMonths);
}
BENCHMARK(BM_HospitalEarlierHistory)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The patient's earlier counts, as a count limit longer than a month reads
// them, filled for every receipt of the file on one thread from the history
// of the twelve months (in the check only the receipts billing such a code
// ask): the time per receipt is the figure.
void BM_HospitalEarlierCounts(benchmark::State& state) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  const auto history = quillet::EarlierClaims::Read(h->EarlierClaims(), "earlier", 202610, "1234567");
  quillet::EarlierCounts counts;
  std::size_t rows = 0, receipts = 0;
  double seconds = 0;
  for (auto _ : state) {
    rows = receipts = 0;
    quillet::ClaimFile file;
    file.Open(h->ClaimFile());
    // The visitor runs on one thread; only the fills are timed.
    quillet::CheckEveryReceipt(file, quillet::Masters{}, [&](const quillet::Receipt& r, const std::vector<quillet::Finding>&) {
      const auto start = std::chrono::steady_clock::now();
      history->FillCounts(r, counts);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      rows += counts.Rows.size();
      ++receipts;
      return true;
    });
  }
  if (receipts != static_cast<std::size_t>(kReceipts) || rows < receipts * Hospital::kEarlierMonths)
    state.SkipWithError(("not every earlier count found: " + std::to_string(rows)).c_str());
  state.counters["fill_us"] = 1e6 * seconds / static_cast<double>(state.iterations() * receipts);
}
BENCHMARK(BM_HospitalEarlierCounts)->Unit(benchmark::kMillisecond);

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
void CliCheck(benchmark::State& state, bool distinct) {
  Hospital* h = nullptr;
  if (!Ready(state, h)) return;
  Opened opened(*h);
  const quillet::Masters masters = opened.model.MastersInUse();
  const auto format = static_cast<quillet::cli::CheckFormat>(state.range(0));
  std::FILE* null = std::fopen("/dev/null", "wb");
  long long findings = 0;
  const int receipts = distinct ? kDistinctReceipts : kReceipts;
  for (auto _ : state) {
    quillet::ClaimFile file;
    file.Open(distinct ? h->DistinctFile() : h->ClaimFile());
    const auto counts = quillet::cli::WriteCheck(file, masters, quillet::DefaultCheckSettings(), format,
                                                 distinct ? "work/distinct.uke" : "work/hospital.uke", null);
    if (!counts || counts->Receipts != receipts) state.SkipWithError("not every receipt was checked");
    else findings = counts->Findings;
  }
  std::fclose(null);
  state.SetBytesProcessed(state.iterations() * (distinct ? h->DistinctBytes() : h->Bytes()));
  state.counters["findings"] = static_cast<double>(findings);
  state.SetLabel(format == quillet::cli::CheckFormat::Text ? "text"
                 : format == quillet::cli::CheckFormat::Json ? "json" : "csv");
}
void BM_HospitalCliCheck(benchmark::State& state) { CliCheck(state, false); }
void BM_DistinctCliCheck(benchmark::State& state) { CliCheck(state, true); }
BENCHMARK(BM_HospitalCliCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_DistinctCliCheck)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
