/*
 * Builds and tests the paths of patient month files, and reads the reference that leads from one
 * such file to the previous year's. PriorYearReference takes the raw text after "(" on a file's
 * first line; PreviousMonthPathFromReference strips it and separates the month folder, which gives
 * the form IsWellFormedReference tests. The texts are CP932 bytes, so code that cuts or walks them
 * must keep two-byte characters whole: a second byte may be 0x5C, the same value as "\".
 */
#include "analysis/earlier_months.hpp"

#include <cstdio>
#include <memory>

#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// Drops these bytes wherever they stand, not just at the end. Going byte by byte is sound in
// CP932: all three values lie below 0x40, where no second byte can fall.
std::string WithoutCloseAndLineEnds(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ')' && c != '\r' && c != '\n') out += c;
  return out;
}

// Bytes of the first character of a CP932 text (0 for an empty one).
std::size_t FirstCharacterSize(std::string_view text) {
  if (text.empty()) return 0;
  // A lead byte with nothing after it counts as one byte, so that a cut at this size stays inside
  // the text.
  return text.size() >= 2 && IsSjisLeadByte(static_cast<unsigned char>(text[0])) ? 2 : 1;
}

}  // namespace

bool IsPathSafeChartNumber(std::string_view chartNumber) {
  if (chartNumber.empty()) return false;
  for (std::size_t i = 0; i < chartNumber.size();) {
    const unsigned char b = static_cast<unsigned char>(chartNumber[i]);
    if (IsSjisLeadByte(b)) {
      if (i + 1 >= chartNumber.size()) return false;
      const unsigned char trail = static_cast<unsigned char>(chartNumber[i + 1]);
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
      if (b == 0x81 && trail == 0x40) return false;  // the ideographic space
      i += 2;
      continue;
    }
    const bool allowed = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '-' ||
                         b == '_';
    if (!allowed) return false;
    ++i;
  }
  // A device name such as CON consists of allowed characters, so the loop alone would let it
  // through.
  return !IsWindowsDeviceName(chartNumber);
}

bool IsWellFormedReference(std::string_view reference) {
  // Eight bytes is the shortest form: four digits, a separator, a one-byte character, a separator
  // and a one-byte chart number.
  if (reference.size() < 8 || !IsPlainDigits(reference.substr(0, 4))) return false;
  if (reference[4] != '\\') return false;
  const std::string_view rest = reference.substr(5);
  const std::size_t first = FirstCharacterSize(rest);
  if (first == 0 || rest.size() < first + 1 || rest[first] != '\\') return false;
  const std::string_view chart = rest.substr(first + 1);
  return IsPathSafeChartNumber(chart) && chart.substr(0, first) == rest.substr(0, first);
}

std::string MonthFolderName(std::int32_t year, std::int32_t month) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%02d", static_cast<int>(year), static_cast<int>(month));
  return buffer;
}

std::string PatientPathBelowRoot(std::string_view monthFolder, std::string_view chartNumber) {
  const std::size_t first = FirstCharacterSize(chartNumber);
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
  // A regular file only (a device or FIFO would never end the first line),
  // and its first line within the readers' one limit: a file of a gigabyte
  // without a line end is no reference.
  LineReader in;
  if (!in.Open(file)) return std::nullopt;
  std::string_view line;
  if (!in.ReadLine(line)) return std::nullopt;
  // "(" is ASCII and never the second byte of a CP932 character.
  const std::size_t open = line.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(open + 1));
}

std::string PreviousMonthPathFromReference(std::string_view reference) {
  std::string path = WithoutCloseAndLineEnds(reference);
  // "22121\1234)" becomes "2212\1\1234". A text of fewer than four bytes has no position 4 and
  // insert would throw std::out_of_range, so short texts get the separator at their end.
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
