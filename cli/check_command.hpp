#pragma once
// quillet-cli check [--format text|json|csv] [CLAIMFILE]
#include <cstdio>
#include <string>

#include "check/check_settings.hpp"
#include "masters/masters.hpp"
#include "receipt/claim_file.hpp"

namespace quillet::cli {

// Runs the check command; argv[0] is "check". Returns the exit status.
int RunCheckCommand(int argc, char** argv);

enum class CheckFormat { Text, Json, Csv };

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
