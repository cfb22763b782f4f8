#pragma once
// Runs quillet-cli as a process in a folder and reads what it printed.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quillet::test {

struct CliResult {
  int Status = -1;
  std::string Out;
  nlohmann::json State;  // the printed JSON; discarded when there was none
};

// `environment` holds NAME=VALUE pairs set for the run only. A run that has not
// ended after a generous while is stopped (Status 124): a hang fails the test
// instead of the whole test run.
CliResult RunCli(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment = {});

}  // namespace quillet::test
