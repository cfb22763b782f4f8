#pragma once
// The clinic's prescription files: one file per day of the month (SyohoMMDD.txt
// in the fixed folder C:\kvz\work\), several patients' prescriptions one after
// the other, each a patient line, 7 header lines, the body and a line "&".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

enum PrescriptionStatus : std::int32_t {
  BlockFileMissing,     // the file cannot be opened
  BlockPatientMissing,  // no line of the file holds the patient's name
  BlockFound,
};

struct PrescriptionBlock {
  PrescriptionStatus Status = BlockFileMissing;
  // With BlockFound: the body lines in file order, line ends and comment lines
  // ("!" first) removed. An empty line is kept as an empty line.
  std::vector<std::string> Lines;
};

// "C:\kvz\work\Syoho" + month as two digits + dayText + ".txt" (CP932 path).
std::string PrescriptionFileName(int month, std::string_view dayText);

// Reads the first prescription of `patientName` (CP932, "family given") from
// the file: the first line holding the name (whole lines, character-aware),
// then 7 lines skipped, then the body up to a line that is exactly "&" or the
// end of the file. Never changes the file.
PrescriptionBlock ReadPrescriptionBlock(const std::filesystem::path& path, std::string_view patientName);

// True when the body line names a drug to look up: not a date line (令和), a
// heading (服薬, 外用薬), a usage line (" Ｘ", "　Ｘ") or an empty line, and,
// when `indentFlag` is set, not indented (ASCII blank or ideographic space first).
bool IsDrugLine(std::string_view line, bool indentFlag);

}  // namespace quillet
