#pragma once
// The points each payer of a receipt is billed. Every SI, IY and TO line bills
// its points times its count to the payers its burden category names; the HO
// line claims the insurance's sum, the n-th KO line the n-th public expense's.
// A payer returns a receipt whose totals do not add up.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

inline constexpr int kPublicExpenses = 4;

// The payers a burden category (field 3 of an SI, IY, TO or CO line) bills, as
// bits: bit 0 the insurance, bit n the n-th public expense. 0 for a code the
// table does not hold: such a line bills no payer.
unsigned PayersOfBurdenCategory(std::string_view code);

// The sum of a receipt's lines by payer, fed line by line in file order.
class PayerPoints {
 public:
  // Any line of the receipt: SI, IY and TO lines bill, CO lines carry the
  // treatment category on to the lines after them, other kinds are ignored.
  void Add(const ClaimRecord& line);
  // The same for a line whose kind the caller has already told apart.
  void AddDetail(const ClaimRecord& detail);
  void AddComment(const ClaimRecord& comment) { Carry(comment); }
  // 0: the insurance; n: the n-th public expense.
  std::int64_t Of(int payer) const { return points_.at(static_cast<std::size_t>(payer)); }

 private:
  std::array<std::int64_t, kPublicExpenses + 1> points_{};
  void Carry(const ClaimRecord& line) {
    // The category is written on the first line of its group only.
    if (const std::string_view category = line.Field(field::Category); !category.empty()) meals_ = category == "97";
  }
  bool meals_ = false;  // the lines belong to meals (category 97), billed in yen apart from points
};

// A PointsTotal finding for each HO line, and each of the first four KO lines,
// whose total points (field 6) differ from what `points` says it is billed.
// Row: the line's row of the totals grid (1 the insurance, n + 1 the n-th KO).
void ComparePointsTotals(const Receipt& receipt, const PayerPoints& points, std::vector<Finding>& out);

// Both steps over a whole receipt.
void CheckPointsTotals(const Receipt& receipt, std::vector<Finding>& out);

}  // namespace quillet
