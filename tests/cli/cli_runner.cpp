#include "cli_runner.hpp"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <map>
#else
#include <sys/wait.h>

#include <array>
#endif

namespace quillet::test {
namespace {

#ifdef _WIN32
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One argument quoted so that the child's CommandLineToArgvW gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& arg) {
  std::wstring q = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, the quote escaped.
    q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    q += c;
  }
  // Backslashes before the closing quote are doubled.
  q.append(backslashes * 2, L'\\');
  return q + L"\"";
}

// This process's environment with NAME=VALUE pairs set on top, as a CreateProcessW block.
std::wstring EnvironmentBlock(const std::vector<std::string>& overrides) {
  // Names are case-insensitive on Windows.
  auto key = [](std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    return name;
  };
  std::map<std::wstring, std::wstring> variables;
  wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* p = current; *p; p += std::wcslen(p) + 1) {
    std::wstring entry(p);
    const std::size_t eq = entry.find(L'=', 1);  // "=C:=C:\..." entries start with '='
    if (eq != std::wstring::npos) variables[key(entry.substr(0, eq))] = entry;
  }
  FreeEnvironmentStringsW(current);
  for (const std::string& o : overrides) {
    std::wstring entry = Wide(o);
    variables[key(entry.substr(0, entry.find(L'=')))] = entry;
  }
  std::wstring block;
  for (const auto& [name, entry] : variables) block += entry + L'\0';
  return block + L'\0';
}

CliResult Run(const std::filesystem::path& folder, const std::vector<std::string>& args,
              const std::vector<std::string>& environment) {
  CliResult result;
  std::wstring commandLine = QuoteArgument(Wide(QUILLET_CLI_EXE));
  for (const auto& a : args) commandLine += L" " + QuoteArgument(Wide(a));
  std::wstring block = EnvironmentBlock(environment);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return result;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // Standard input and error go nowhere, as 2>/dev/null on other systems.
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = writeEnd;
  startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                      block.data(), folder.c_str(), &startup, &process);
  CloseHandle(writeEnd);
  CloseHandle(nul);
  if (started) {
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, static_cast<DWORD>(sizeof buffer), &n, nullptr) && n > 0) result.Out.append(buffer, n);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(process.hProcess, &status)) result.Status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  return result;
}
#else
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

CliResult Run(const std::filesystem::path& folder, const std::vector<std::string>& args,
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
  return result;
}
#endif

}  // namespace

CliResult RunCli(const std::filesystem::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment) {
  CliResult result = Run(folder, args, environment);
  result.State = nlohmann::json::parse(result.Out, nullptr, false);
  return result;
}

}  // namespace quillet::test
