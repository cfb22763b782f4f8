#pragma once
// The clinic's prescription files: one file per day of the month (SyohoMMDD.txt
// in the fixed folder C:\kvz\work\), several patients' prescriptions one after
// the other, each a patient line, 7 header lines, the body and a line "&".
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "masters/drug_master.hpp"
#include "receipt/receipt.hpp"
#include "text/error.hpp"

namespace quillet {

enum PrescriptionStatus : std::int32_t {
  BlockFileMissing,     // the file cannot be opened
  BlockPatientMissing,  // no line of the file holds the patient's name
  BlockFound,
  BlockNotCp932,        // the file is not CP932 text: Error says how it looks
};

struct PrescriptionBlock {
  PrescriptionStatus Status = BlockFileMissing;
  // With BlockFound: the body lines in file order, line ends and comment lines
  // ("!" first) removed. An empty line is kept as an empty line.
  std::vector<std::string> Lines;
  FileError Error;  // with BlockNotCp932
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

// The patient as the prescription files name them, from the RE line's name:
// "family given" with one ASCII blank where the name has its first
// ideographic space (blanks and control characters around the family name
// dropped); a name without one gets a blank before it.
std::string PatientKey(std::string_view patientName);

// The receipt's prescription fee: its first SI, IY or TO line whose item the
// drug master names "処方せん料…" or "…処方箋料…"; null when it bills none.
const ClaimRecord* FindPrescriptionFeeLine(const Receipt& receipt, const DrugMaster* drugs);

// Two-digit day texts ("01" .. "31") of the days on which `fee` bills a
// positive whole count, in day order, at most `feeCount` and at most three.
std::vector<std::string> PrescriptionDays(const ClaimRecord& fee, int feeCount);

}  // namespace quillet
