// quillet.ini: the program's own settings for the checks.
#include <algorithm>

#include "check/check_settings.hpp"
#include "fuzz_support.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  fuzz::WriteScratch("quillet.ini", bytes);
  const LoadedCheckSettings loaded = ReadCheckSettings(fuzz::Scratch() / "quillet.ini", "quillet.ini");
  const CheckSettings& s = loaded.Settings;
  // Only the kinds that may be turned off are; the months stay in their range.
  for (FindingKind kind : kFindingKinds)
    if (!CanTurnOff(kind)) FUZZ_CHECK(s.On(kind));
  FUZZ_CHECK(s.SuspectedDiseaseMonths >= 1 && s.SuspectedDiseaseMonths <= kMaxSuspectedDiseaseMonths);
  // Every problem names its file: quillet.ini at a line the file has (0: the
  // whole file), or a file of the national masters it names.
  const std::int64_t lines = static_cast<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                                       std::count(bytes.begin(), bytes.end(), '\r')) + 1;
  for (const FileError& problem : loaded.Problems) {
    FUZZ_CHECK(!problem.Text.empty());
    // The folders and files a national-masters=, point-table= or
    // earlier-claims= line names speak for themselves.
    if (problem.File != "quillet.ini") {
      FUZZ_CHECK(!problem.File.empty() && (bytes.find("national-masters") != std::string_view::npos ||
                                           bytes.find("point-table") != std::string_view::npos ||
                                           bytes.find("earlier-claims") != std::string_view::npos));
      continue;
    }
    FUZZ_CHECK(problem.Line >= 0 && problem.Line <= lines);
  }
  // The same file read twice gives the same settings.
  const LoadedCheckSettings again = ReadCheckSettings(fuzz::Scratch() / "quillet.ini", "quillet.ini");
  FUZZ_CHECK(again.Settings.Enabled == s.Enabled && again.Settings.SuspectedDiseaseMonths == s.SuspectedDiseaseMonths);
  FUZZ_CHECK(again.Problems.size() == loaded.Problems.size());
  return 0;
}
