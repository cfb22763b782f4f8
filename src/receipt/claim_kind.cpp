#include "receipt/claim_kind.hpp"

#include "receipt/claim_record.hpp"

namespace quillet {

ClaimKind ClaimKindOfCode(std::string_view code) {
  if (code.empty()) return ClaimKind::Unknown;
  switch (code.front()) {
    case '1': return ClaimKind::Medical;
    case '3': return ClaimKind::Dental;
    case '4': return ClaimKind::Pharmacy;
    case '6': return ClaimKind::VisitingNurse;
    default: return ClaimKind::Unknown;
  }
}

std::string_view ClaimKindName(ClaimKind kind) {
  switch (kind) {
    case ClaimKind::Medical: return "medical";
    case ClaimKind::Dental: return "dental";
    case ClaimKind::Pharmacy: return "pharmacy";
    case ClaimKind::VisitingNurse: return "visiting-nurse";
    case ClaimKind::Unknown: break;
  }
  return "unknown";
}

std::string_view ClaimKindWord(ClaimKind kind) {
  switch (kind) {
    case ClaimKind::Medical: return "医科";
    case ClaimKind::Dental: return "歯科";
    case ClaimKind::Pharmacy: return "調剤";
    case ClaimKind::VisitingNurse: return "訪問看護";
    case ClaimKind::Unknown: break;
  }
  return "不明";
}

ClaimKind ReadClaimKind(LineReader& reader) {
  constexpr int kHeadLines = 100;
  std::string_view text;
  ClaimRecord record;
  for (int n = 0; n < kHeadLines && reader.ReadLine(text); ++n) {
    if (text.size() < 3 || text[2] != ',') continue;
    const bool ir = text.starts_with("IR"), isRe = text.starts_with("RE");
    if (!ir && !isRe) continue;
    record.Assign(text, 0);
    const std::string_view code = record.Field(ir ? 4 : re::ReceiptType);
    if (!code.empty()) return ClaimKindOfCode(code);
    if (isRe) break;
  }
  return ClaimKind::Medical;
}

}  // namespace quillet
