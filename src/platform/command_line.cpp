#include "platform/command_line.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/paths.hpp"
#include "text/cp932.hpp"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quillet {

std::vector<std::string> SplitWindowsCommandLine(std::string_view text) {
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inArgument) arguments.push_back(std::move(current));
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      current.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '\\') {
      std::size_t run = 0;
      while (i + run < text.size() && text[i + run] == '\\') ++run;
      i += run;
      if (i < text.size() && text[i] == '"') {
        current.append(run / 2, '\\');
        if (run % 2 == 1) {
          current += '"';
          ++i;
        }
        // With an even run the quote is handled by the next round.
      } else {
        current.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

namespace {

std::string Utf8Of(const std::filesystem::path& p) {
  const std::u8string u8 = p.u8string();
  return std::string(reinterpret_cast<const char*>(u8.data()), u8.size());
}

bool IsDrivePath(std::string_view sjis) {
  return sjis.size() >= 2 && std::isalpha(static_cast<unsigned char>(sjis[0])) && sjis[1] == ':';
}

#ifndef _WIN32
bool IsDriveOrBackslashPath(std::string_view sjis) {
  if (IsDrivePath(sjis)) return true;
  // A 5C byte that is the second byte of a CP932 character is no separator.
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(sjis[i]))) {
      ++i;
      continue;
    }
    if (sjis[i] == '\\') return true;
  }
  return false;
}
#endif

}  // namespace

std::string NativeArgument(std::string_view sjisArgument) {
#ifdef _WIN32
  // Paths are Windows paths already; only a drive given a folder by its
  // QUILLET_DRIVE_<LETTER> moves, as when the program reads the file.
  return IsDrivePath(sjisArgument) ? Utf8Of(NativePath(sjisArgument)) : ToUtf8(sjisArgument);
#else
  if (!IsDriveOrBackslashPath(sjisArgument)) return ToUtf8(sjisArgument);
  return Utf8Of(NativePath(sjisArgument));
#endif
}

bool CanStartProgram(std::string_view sjisProgram) {
  if (sjisProgram.empty()) return false;
  std::error_code ec;
  const std::filesystem::path native = NativePath(sjisProgram);
#ifdef _WIN32
  // Windows looks in several places and appends extensions itself; only a
  // full path is checked here.
  if (native.has_parent_path()) return std::filesystem::is_regular_file(native, ec);
  return true;
#else
  auto executable = [&](const std::filesystem::path& p) {
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
  };
  if (native.native().find('/') != std::string::npos) return executable(native);
  const char* searchPath = std::getenv("PATH");
  std::string_view dirs = searchPath ? searchPath : "/usr/bin:/bin";
  while (true) {
    const std::size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    if (executable(std::filesystem::path(dir.empty() ? "." : std::string(dir)) / native)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
#endif
}

}  // namespace quillet
