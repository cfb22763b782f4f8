#pragma once
// What the checks find in a receipt. A finding names the line, the code and
// the grid row it concerns; the window paints its marks from findings and the
// problem list and the check command list them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

enum class FindingKind {
  UnknownCode,      // an SI/IY/TO/CO code the masters do not know (yellow detail row)
  UnknownDisease,   // a disease or modifier code the master does not know (yellow disease row)
  NotIndicated,     // a drug no disease of the receipt indicates (aqua)
  Contraindicated,  // a drug a disease of the receipt contraindicates (magenta)
  DayCount,         // a detail line whose day counts do not add up to its count
  PointsTotal,      // an HO or KO line whose total points differ from the sum of the lines it is billed
  PayerLine,        // a repeated HO, or a KO beyond the public expenses of the receipt type
};

inline constexpr std::array<FindingKind, 7> kFindingKinds = {
    FindingKind::UnknownCode,     FindingKind::UnknownDisease, FindingKind::NotIndicated,
    FindingKind::Contraindicated, FindingKind::DayCount,       FindingKind::PointsTotal,
    FindingKind::PayerLine};

// "unknown-code", "unknown-disease", "not-indicated", "contraindicated",
// "day-count", "points-total".
std::string_view FindingKindName(FindingKind kind);

struct Finding {
  FindingKind Kind = FindingKind::UnknownCode;
  std::int64_t Line = 0;  // true 1-based line number in the claim file
  std::string Record;     // the record kind the code stands for: SI, IY, TO, CO, SY, or HO and KO
  std::string Code;       // the code concerned, as written (CP932); the payer number for PointsTotal
  std::string Name;       // what the masters call it; empty when they do not know it
  // Row of the detail grid; of the disease grid for UnknownDisease; of the
  // totals grid for PointsTotal.
  std::int32_t Row = 0;
  // The drug-disease row behind a NotIndicated or Contraindicated finding:
  // slots 0-9 indicated diseases, 10-12 contraindicated; 0 where none.
  std::array<std::int32_t, 13> DiseaseCodes{};
  // PointsTotal: the total the line claims, as written, and what its lines add up to.
  std::string Claimed;
  std::int64_t Computed = 0;

  bool OnDiseaseRow() const { return Kind == FindingKind::UnknownDisease; }
  bool OnTotalsRow() const { return Kind == FindingKind::PointsTotal; }
};

}  // namespace quillet
