#include "check/finding.hpp"

namespace quillet {

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::UnknownCode: return "unknown-code";
    case FindingKind::UnknownDisease: return "unknown-disease";
    case FindingKind::NotIndicated: return "not-indicated";
    case FindingKind::Contraindicated: return "contraindicated";
    case FindingKind::DayCount: return "day-count";
    case FindingKind::PointsTotal: return "points-total";
    case FindingKind::PayerLine: return "payer-line";
  }
  return "";
}

}  // namespace quillet
