#pragma once
// quillet-cli check [--format text|json|csv] [CLAIMFILE]

namespace quillet::cli {

// Runs the check command; argv[0] is "check". Returns the exit status.
int RunCheckCommand(int argc, char** argv);

}  // namespace quillet::cli
