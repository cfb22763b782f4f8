#include "cli_runner.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace quillet::test {
namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

CliResult RunCli(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment) {
  std::string cmd = "cd " + Quote(folder.string()) + " && env";
  for (const auto& e : environment) cmd += " " + Quote(e);
  cmd += " timeout -k 5 120 " + Quote(QUILLET_CLI_EXE);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " 2>/dev/null";
  CliResult result;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 65536> buffer{};
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.Out.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.State = nlohmann::json::parse(result.Out, nullptr, false);
  return result;
}

}  // namespace quillet::test
