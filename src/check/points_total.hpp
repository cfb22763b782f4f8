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

// What the 31 day fields of an SI, IY or TO line hold, read in one walk: the
// days it marks and the counts it adds up (the day-count check reads both).
struct DayFields {
  std::uint32_t Marked = 0;  // bit d - 1: day field d holds a count above 0 (a text that is no number marks nothing)
  std::int64_t Sum = 0;      // the counts added up; meaningful when Numbers
  bool Numbers = true;       // every field is empty or a number of up to 12 digits
  bool Present = false;      // the line reaches its first day field
};
DayFields ReadDayFields(const ClaimRecord& detail);

// The sum of a receipt's lines by payer, fed line by line in file order.
class PayerPoints {
 public:
  // An SI, IY or TO line, with its day fields read: bills its points times
  // its count, and the days it marks.
  void AddDetail(const ClaimRecord& detail, const DayFields& days);
  // A CO line: carries its treatment category on to the lines after it.
  void AddComment(const ClaimRecord& comment) { Carry(comment); }
  // 0: the insurance; n: the n-th public expense.
  std::int64_t Of(int payer) const { return points_.at(static_cast<std::size_t>(payer)); }
  // The first line that billed the payer points; null when none did.
  const ClaimRecord* FirstLine(int payer) const { return first_.at(static_cast<std::size_t>(payer)); }
  // The distinct days of the month the payer's lines mark, whatever their
  // points: what the payer's line must give as its days.
  int DaysOf(int payer) const;
  // Every line's points once, whichever payers it bills, and the distinct days
  // any line marks: what an organ donor's TS claims.
  std::int64_t Total() const { return total_; }
  int Days() const;

 private:
  void Carry(const ClaimRecord& line) {
    // The category is written on the first line of its group only.
    if (const std::string_view category = line.Field(billed::Category); !category.empty()) meals_ = category == "97";
  }
  std::array<std::int64_t, kPublicExpenses + 1> points_{};
  std::array<const ClaimRecord*, kPublicExpenses + 1> first_{};
  std::array<std::uint32_t, kPublicExpenses + 1> days_{};  // bit d - 1 for day d
  std::int64_t total_ = 0;
  std::uint32_t allDays_ = 0;
  bool meals_ = false;  // the lines belong to meals (category 97), billed in yen apart from points
};

// PointsTotal findings:
// - on each HO line, and each of the first four KO lines, whose total points
//   (field 6) differ from what `points` says the payer is billed;
// - on the first line that bills a payer the receipt has no HO or KO line
//   for, claiming nothing: Part PayerTotal, Payer and Name say which payer.
void ComparePointsTotals(const Receipt& receipt, const PayerPoints& points, std::vector<Finding>& out);

// VisitDays findings on each HO line, and each of the first four KO lines,
// whose days (field 5, empty read as 0) differ from the distinct days its
// payer's lines mark.
void CompareVisitDays(const Receipt& receipt, const PayerPoints& points, std::vector<Finding>& out);

// PointsTotal and VisitDays findings on an organ donor's TS line whose total
// points (field 3) or days (field 2) differ from what the donor's lines bill
// and mark; on the part's head line, claiming nothing, when the lines bill
// points and the part has no TS.
void CompareDonorTotals(const DonorPart& part, const PayerPoints& points, bool visitDays, std::vector<Finding>& out);

}  // namespace quillet
