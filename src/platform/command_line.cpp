#include "platform/command_line.hpp"

#include <cctype>
#include <cstdlib>
#include <exception>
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

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const unsigned char second = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0);
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second > 0x8F))
      return false;
    i += n;
  }
  return true;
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

std::optional<std::string> Utf8Argument(const std::filesystem::path& path) {
  try {
    std::string utf8 = Utf8Of(path);
    if (!IsUtf8(utf8)) return std::nullopt;
    return utf8;
  } catch (const std::exception&) {  // a wide name that is no UTF-16
    return std::nullopt;
  }
}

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

namespace {

std::string QuotedWindowsArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"&^%|<>()!") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each is doubled, and the quote escaped.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    out += c;
    backslashes = 0;
  }
  // The closing quote follows: the backslashes before it are doubled too.
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

bool IsAbsoluteFolder(std::string_view folder, bool windows) {
  if (!windows) return !folder.empty() && folder[0] == '/';
  const bool drive = folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
                     (folder[2] == '\\' || folder[2] == '/');
  const bool share = folder.size() >= 3 && folder.substr(0, 2) == "\\\\" && folder[2] != '\\';
  return drive || share;
}

#ifdef _WIN32
std::filesystem::path FromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
  return true;
}
#endif

}  // namespace

std::string WindowsArgumentText(const std::vector<std::string>& utf8Arguments) {
  std::string text;
  for (const std::string& a : utf8Arguments) {
    if (!text.empty()) text += ' ';
    text += QuotedWindowsArgument(a);
  }
  return text;
}

std::string WindowsCommandLine(std::string_view utf8Program, const std::vector<std::string>& utf8Arguments) {
  std::string line = "\"" + std::string(utf8Program) + "\"";
  if (!utf8Arguments.empty()) line += " " + WindowsArgumentText(utf8Arguments);
  return line;
}

std::optional<std::string> FindAlongPath(std::string_view name, std::string_view pathText, bool windows,
                                         const std::function<bool(const std::string&)>& isProgram) {
  const char listSeparator = windows ? ';' : ':';
  while (true) {
    const std::size_t end = pathText.find(listSeparator);
    std::string_view folder = pathText.substr(0, end);
    // Windows allows an entry in quotes (a folder with a ";" in its name).
    if (windows && folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
      folder = folder.substr(1, folder.size() - 2);
    if (IsAbsoluteFolder(folder, windows)) {
      std::string candidate(folder);
      const char last = candidate.back();
      if (last != '/' && !(windows && last == '\\')) candidate += windows ? '\\' : '/';
      candidate += name;
      if (isProgram(candidate)) return candidate;
    }
    if (end == std::string_view::npos) return std::nullopt;
    pathText.remove_prefix(end + 1);
  }
}

std::optional<std::filesystem::path> ProgramToStart(std::string_view sjisProgram) {
  if (sjisProgram.empty()) return std::nullopt;
  std::error_code ec;
  const std::string utf8 = ToUtf8(sjisProgram);
  const bool bare = utf8.find_first_of("\\/:") == std::string::npos;
#ifdef _WIN32
  // A batch file is run by cmd.exe, which reads &, ^ and % in its arguments as
  // its own; only programs are started.
  if (!EndsWithIgnoringCase(utf8, ".exe")) return std::nullopt;
  auto isProgram = [&](const std::filesystem::path& p) { return std::filesystem::is_regular_file(p, ec); };
  if (bare) {
    const wchar_t* searchPath = _wgetenv(L"PATH");
    const std::filesystem::path pathText = searchPath ? std::filesystem::path(searchPath) : std::filesystem::path();
    const std::u8string u8 = pathText.u8string();
    const auto found = FindAlongPath(utf8, std::string(u8.begin(), u8.end()), true,
                                     [&](const std::string& p) { return isProgram(FromUtf8(p)); });
    if (!found) return std::nullopt;
    return FromUtf8(*found);
  }
  if (!IsAbsoluteFolder(utf8, true)) return std::nullopt;
  const std::filesystem::path native = NativePath(sjisProgram);
  if (!isProgram(native)) return std::nullopt;
  return native;
#else
  auto isProgram = [&](const std::filesystem::path& p) {
    return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
  };
  if (bare) {
    const char* searchPath = std::getenv("PATH");
    const auto found = FindAlongPath(utf8, searchPath ? searchPath : "/usr/bin:/bin", false,
                                     [&](const std::string& p) { return isProgram(p); });
    if (!found) return std::nullopt;
    return std::filesystem::path(*found);
  }
  const std::filesystem::path native = NativePath(sjisProgram);
  if (!native.is_absolute() || !isProgram(native)) return std::nullopt;
  return native;
#endif
}

bool CanStartProgram(std::string_view sjisProgram) { return ProgramToStart(sjisProgram).has_value(); }

}  // namespace quillet
