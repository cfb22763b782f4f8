#include "check/finding.hpp"

namespace quillet {

std::string_view FindingKindName(FindingKind kind) { return KindRow(kind).Name; }

Severity SeverityOf(FindingKind kind) { return KindRow(kind).Level; }

std::string_view SeverityName(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

}  // namespace quillet
