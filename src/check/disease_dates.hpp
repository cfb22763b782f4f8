#pragma once
// Dates a payer returns a receipt for: a disease that starts after the
// treatment month or before the patient's birth, a patient born after the
// treatment month; and suspected diseases ("の疑い") left open for months.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_settings.hpp"
#include "check/finding.hpp"
#include "receipt/receipt.hpp"
#include "receipt/record_views.hpp"

namespace quillet {

// A date field of a claim line (YYYYMMDD, or the era form GYYMMDD) as the
// number YYYYMMDD; nullopt when it is no date of the calendar.
std::optional<int> ReadClaimDate(std::string_view field);
// A year-month field (YYYYMM or GYYMM) as YYYYMM; nullopt when it is none.
std::optional<int> ReadClaimMonth(std::string_view field);

// True when an SY line names a suspected disease: its modifiers hold "の疑い"
// (8002), or a disease written as text ends in it.
bool IsSuspected(SyLine line);

// The date checks of one receipt, read from its RE line once.
class DiseaseDates {
 public:
  DiseaseDates(ReLine reLine, const CheckSettings& settings);
  // DiseaseDate on the RE line: a birth date after the treatment month, or
  // one written that is no date.
  void CheckBirth(ReLine reLine, std::vector<Finding>& out) const;
  // DiseaseDate and SuspectedDisease on an SY line; `masterName` is what the disease master calls it, null when it does not
  // know it (then the line's own text names it).
  void CheckDisease(SyLine line, MasterText masterName, std::vector<Finding>& out) const;

 private:
  const CheckSettings& settings_;
  std::optional<int> month_;  // the treatment month, YYYYMM
  std::optional<int> birth_;  // YYYYMMDD
};

}  // namespace quillet
