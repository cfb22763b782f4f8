#pragma once
// quillet-cli check [--format text|json|csv|pdf] [--output FILE] [CLAIMFILE]
#include <cstdio>
#include <filesystem>
#include <string>

#include "check/check_settings.hpp"
#include "masters/masters.hpp"
#include "receipt/claim_file.hpp"

namespace quillet::cli {

// Runs the check command; argv[0] is "check". Returns the exit status.
int RunCheckCommand(int argc, char** argv);

enum class CheckFormat { Text, Json, Csv };

// Writes the findings report of a claim file as a PDF (`output`, UTF-8):
// given by a build that has the report (report/), which registers it with
// SetPdfReport; without it --format pdf says that this build cannot.
// `name` is the file as the command line named it. Returns the exit status.
using PdfReport = int (*)(const std::string& name, const std::filesystem::path& path, const Masters& masters,
                          const CheckSettings& settings, const std::string& output);
void SetPdfReport(PdfReport report);

struct CheckCounts {
  int Receipts = 0;
  long long Findings = 0;
};

// What the command does once the start-up has opened the claim file: every
// finding written to `out` in `format`, then the summary. `name` is the file
// as the command line named it. A pass that a failed read cut short writes
// no summary and gives the error.
Result<CheckCounts> WriteCheck(ClaimFile& file, const Masters& masters, const CheckSettings& settings,
                               CheckFormat format, const std::string& name, std::FILE* out);

}  // namespace quillet::cli
