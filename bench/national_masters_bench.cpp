// Start-up with the payers' national masters: the six official files of 2024
// loaded as national-masters= loads them, beside a plain read of the same
// files (what `cat` does), which the load is held to within three times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "masters/national_masters.hpp"
#include "support/national_masters.hpp"

namespace {

namespace fs = std::filesystem;

fs::path SharedData() {
  if (const char* env = std::getenv("QUILLET_SHARED_DATA")) return env;
  return QUILLET_SHARED_DATA;
}

// The files the load reads: the newest of each official name.
std::vector<fs::path> MasterFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  const std::pair<const char*, const char*> names[] = {{"s_ALL", ".csv"}, {"y_ALL", ".csv"}, {"t_ALL", ".csv"},
                                                       {"b_", ".txt"},    {"z_", ".txt"},    {"c_ALL", ".csv"}};
  for (const auto& [prefix, suffix] : names) {
    const quillet::NationalFile file = quillet::NewestMasterFile(folder, prefix, suffix);
    if (file.Date != 0) files.push_back(folder / file.Name);
  }
  return files;
}

// What `cat` does: every byte read through a buffer of 128 KB, nothing kept.
void BM_NationalMastersPlainRead(benchmark::State& state) {
  const std::vector<fs::path> files = MasterFiles(quillet::test::FullNationalMastersDir(SharedData()));
  if (files.size() != 6) {
    state.SkipWithError("the six full national masters are not in the shared data folder");
    return;
  }
  std::vector<char> buffer(128 * 1024);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const fs::path& path : files) {
      std::FILE* f = std::fopen(path.string().c_str(), "rb");
      if (!f) {
        state.SkipWithError("a master file cannot be opened");
        return;
      }
      for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) bytes += static_cast<std::int64_t>(n);
      std::fclose(f);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_NationalMastersPlainRead)->Unit(benchmark::kMillisecond);

void BM_NationalMastersLoad(benchmark::State& state) {
  const fs::path folder = quillet::test::FullNationalMastersDir(SharedData());
  std::int64_t bytes = 0;
  for (const fs::path& path : MasterFiles(folder)) bytes += static_cast<std::int64_t>(fs::file_size(path));
  for (auto _ : state) {
    quillet::NationalMasters national;
    national.Load(folder, "national");
    if (!national.Problems().empty() || national.Files().size() != 6) state.SkipWithError("not every master loaded");
    benchmark::DoNotOptimize(national.ProcedureCount());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
// Wall time as the figure (the masters are read on several threads); the CPU
// column is the whole process's.
BENCHMARK(BM_NationalMastersLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
