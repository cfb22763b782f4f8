#pragma once
// The kind of claims a file holds. Dental, pharmacy and visiting-nurse claims
// use the same record names with other layouts (dental points stand on records
// of their own), so a medical reading of them shows wrong values without a
// word: such a file is told apart before any receipt is read.
#include <string_view>

#include "text/line_reader.hpp"

namespace quillet {

enum class ClaimKind { Medical, Dental, Pharmacy, VisitingNurse, Unknown };

// The kind a points-table code says: the IR record's field 4, or the first
// digit of an RE record's receipt type (1 medical, 3 dental, 4 pharmacy,
// 6 visiting nurse); any other code is Unknown.
ClaimKind ClaimKindOfCode(std::string_view code);

// "medical", "dental", "pharmacy", "visiting-nurse", "unknown".
std::string_view ClaimKindName(ClaimKind kind);
// The kind as the clerk reads it (UTF-8): "医科", "歯科", "調剤", "訪問看護", "不明".
std::string_view ClaimKindWord(ClaimKind kind);

// Reads a file's head from where the reader stands up to its first RE line
// (at most 100 lines): the IR record's points table when it has one, else the
// first RE record's receipt type. A file that says neither is taken for
// medical claims, the kind the clinic's records system writes.
ClaimKind ReadClaimKind(LineReader& reader);

}  // namespace quillet
