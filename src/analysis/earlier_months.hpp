#pragma once
// Patient month files: one text file per patient and month below the fixed
// root c:\ (month folder YYMM, then the first character of the chart number,
// then the chart number), and the reference on the first line of a January or
// February file that names the patient's file of the previous year.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The window options handed with a file of the previous year, and with the
// treatment month's own file; each ends where the path below c:\ begins.
inline constexpr std::string_view kEarlierMonthOptions = " /sw,\"*\" /(400,10,500,800) ";
inline constexpr std::string_view kTreatmentMonthOptions = " /sw,\"*\" /(200,10,800,800) ";
inline constexpr std::string_view kPatientRoot = "c:\\";

// Year and month as at least two digits each: (23, 4) -> "2304".
std::string MonthFolderName(std::int32_t year, std::int32_t month);

// The path below the root: "2303\1\1234". The folder of the chart number is
// its first character (both bytes of a CP932 character).
std::string PatientPathBelowRoot(std::string_view monthFolder, std::string_view chartNumber);

// Whether a chart number may name a patient month file: not empty, only ASCII
// letters and digits, "-", "_" and two-byte CP932 characters other than the
// ideographic space. A chart number comes from the claim file: nothing in it
// may leave its folder (".", separators) or be split or reinterpreted on the
// editor's command line (blanks, quotes, % and the like). A Windows device name
// (CON, NUL, COM1, LPT1, any case) names no file there: refused too.
bool IsPathSafeChartNumber(std::string_view chartNumber);

// Whether a reference (its ")", CR and LF removed) has the form YYMM\N\chart:
// four digits, "\", the first character of the chart number, "\", a chart
// number as IsPathSafeChartNumber allows it.
bool IsWellFormedReference(std::string_view reference);

// c:\2303\1\1234 for month folder 2303 and chart number 1234.
std::string PatientMonthFile(std::string_view monthFolder, std::string_view chartNumber);

// The reference of a patient month file: the text after the first "(" of its
// whole first line, or nothing when the file cannot be opened, its first line
// is longer than the readers' line limit or has no "(". `file` is the native path.
std::optional<std::string> PriorYearReference(const std::filesystem::path& file);

// The path below the root of the previous month's file (December) from a
// reference: ")", CR and LF removed, "\" put after the four-digit month folder.
std::string PreviousMonthPathFromReference(std::string_view reference);

// The path below the root of the file of the month before last from a
// reference: the month folder it names replaced by `monthFolder`.
std::string MonthBeforeLastPathFromReference(std::string_view reference, std::string_view monthFolder);

}  // namespace quillet
