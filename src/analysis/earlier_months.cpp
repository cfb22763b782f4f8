#include "analysis/earlier_months.hpp"

#include <cstdio>
#include <memory>

#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

std::string WithoutCloseAndLineEnds(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ')' && c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace

std::string MonthFolderName(std::int32_t year, std::int32_t month) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%02d", static_cast<int>(year), static_cast<int>(month));
  return buffer;
}

std::string PatientPathBelowRoot(std::string_view monthFolder, std::string_view chartNumber) {
  std::size_t first = chartNumber.empty() ? 0 : 1;
  if (first == 1 && chartNumber.size() >= 2 && IsSjisLeadByte(static_cast<unsigned char>(chartNumber[0]))) first = 2;
  std::string path(monthFolder);
  path += '\\';
  path += chartNumber.substr(0, first);
  path += '\\';
  path += chartNumber;
  return path;
}

std::string PatientMonthFile(std::string_view monthFolder, std::string_view chartNumber) {
  return std::string(kPatientRoot) + PatientPathBelowRoot(monthFolder, chartNumber);
}

std::optional<std::string> PriorYearReference(const std::filesystem::path& file) {
  // A regular file only: a device or FIFO would never end the first line.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenRegularFile(file), &std::fclose);
  if (!in) return std::nullopt;
  std::string line;
  for (int c = std::fgetc(in.get()); c != EOF && c != '\n' && c != '\r'; c = std::fgetc(in.get()))
    line += static_cast<char>(c);
  // "(" is ASCII and never the second byte of a CP932 character.
  const std::size_t open = line.find('(');
  if (open == std::string::npos) return std::nullopt;
  return line.substr(open + 1);
}

std::string PreviousMonthPathFromReference(std::string_view reference) {
  std::string path = WithoutCloseAndLineEnds(reference);
  if (path.size() < 5)
    path += '\\';
  else
    path.insert(4, 1, '\\');
  return path;
}

std::string MonthBeforeLastPathFromReference(std::string_view reference, std::string_view monthFolder) {
  std::size_t digits = 0;
  while (digits < reference.size() && reference[digits] >= '0' && reference[digits] <= '9') ++digits;
  return std::string(monthFolder) + "\\" + WithoutCloseAndLineEnds(reference.substr(digits));
}

}  // namespace quillet
