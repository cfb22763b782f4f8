// The whole-file check over any claim file, with the demo clinic's masters:
// every finding lies in the receipt it is handed on with, a kind turned off
// never appears, and two passes agree. The first byte picks the kinds turned
// off; the rest is the file.
#include <string>
#include <vector>

#include "check/file_check.hpp"
#include "check/file_findings.hpp"
#include "fuzz_support.hpp"
#include "masters/load_masters.hpp"
#include "receipt/claim_file.hpp"

using namespace quillet;

namespace {

const Masters& DemoMasters() {
  static const LoadedMasters loaded = [] {
    fuzz::PrepareClinic();
    MasterFolders folders;
    folders.Current = fuzz::Scratch();
    folders.WorkPath = "work/";
    return LoadMasters(folders);
  }();
  static const Masters masters = loaded.View();
  return masters;
}

struct Pass {
  std::vector<std::string> Findings;  // kind and line of each, in the order handed on
  int Receipts = 0;
  bool Ok = false;
};

Pass Check(const std::filesystem::path& path, const CheckSettings& settings) {
  Pass pass;
  ClaimFile file;
  if (!file.Open(path)) return pass;
  const Status checked = CheckEveryReceipt(file, DemoMasters(), [&](const Receipt& receipt, const std::vector<Finding>& findings) {
    ++pass.Receipts;
    const std::span<const ClaimRecord> lines = receipt.Lines();
    for (const Finding& f : findings) {
      FUZZ_CHECK(settings.On(f.Kind));
      // On a line of its own receipt.
      FUZZ_CHECK(!lines.empty() && f.Line >= lines.front().LineNumber() && f.Line <= lines.back().LineNumber());
      pass.Findings.push_back(std::string(FindingKindName(f.Kind)) + "@" + std::to_string(f.Line));
    }
    return true;
  }, nullptr, settings);
  pass.Ok = checked.Ok();
  if (pass.Ok)
    for (const Finding& f : CheckFileRecords(file.Records()))
      pass.Findings.push_back(std::string(FindingKindName(f.Kind)) + "@" + std::to_string(f.Line));
  return pass;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CheckSettings settings;
  std::size_t bit = 0;
  for (FindingKind kind : kFindingKinds)
    if (CanTurnOff(kind)) settings.Enabled[static_cast<std::size_t>(kind)] = ((data[0] >> bit++) & 1) == 0;
  const std::filesystem::path path = fuzz::WriteScratch("claim.uke", fuzz::AsText(data + 1, size - 1));
  const Pass first = Check(path, settings);
  const Pass second = Check(path, settings);
  FUZZ_CHECK(first.Ok == second.Ok && first.Receipts == second.Receipts && first.Findings == second.Findings);
  return 0;
}
