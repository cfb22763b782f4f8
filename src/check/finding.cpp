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
    case FindingKind::PayerNumber: return "payer-number";
    case FindingKind::VisitDays: return "visit-days";
    case FindingKind::DuplicatePatient: return "duplicate-patient";
    case FindingKind::DiseaseDate: return "disease-date";
    case FindingKind::SuspectedDisease: return "suspected-disease";
  }
  return "";
}

Severity SeverityOf(FindingKind kind) {
  switch (kind) {
    // A drug the clinic's table does not indicate may still be billed with a
    // reason; a suspected disease may rightly stay open: the clerk decides.
    case FindingKind::NotIndicated:
    case FindingKind::SuspectedDisease: return Severity::Warning;
    default: return Severity::Error;
  }
}

std::string_view SeverityName(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

}  // namespace quillet
