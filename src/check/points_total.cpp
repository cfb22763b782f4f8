#include "check/points_total.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <string>
#include <limits>
#include <optional>

#include "check/payer_lines.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

constexpr unsigned kInsurance = 1, kFirst = 2, kSecond = 4, kThird = 8, kFourth = 16;

// Points, counts and totals: the widest field of the record is eight digits.
constexpr std::size_t kDigits = 9;

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}

}  // namespace

unsigned PayersOfBurdenCategory(std::string_view code) {
  if (code.size() != 1) return 0;
  // The burden-category codes of the claim record format: 1, 5, 6, B and C a
  // payer alone; 2, 3, E, G, 7 and H-L two; 4 and M-U three; V-Z four; 9 all
  // five. 8, A, D and F are not used.
  switch (code[0]) {
    case '1': return kInsurance;
    case '5': return kFirst;
    case '6': return kSecond;
    case 'B': return kThird;
    case 'C': return kFourth;
    case '2': return kInsurance | kFirst;
    case '3': return kInsurance | kSecond;
    case 'E': return kInsurance | kThird;
    case 'G': return kInsurance | kFourth;
    case '7': return kFirst | kSecond;
    case 'H': return kFirst | kThird;
    case 'I': return kFirst | kFourth;
    case 'J': return kSecond | kThird;
    case 'K': return kSecond | kFourth;
    case 'L': return kThird | kFourth;
    case '4': return kInsurance | kFirst | kSecond;
    case 'M': return kInsurance | kFirst | kThird;
    case 'N': return kInsurance | kFirst | kFourth;
    case 'O': return kInsurance | kSecond | kThird;
    case 'P': return kInsurance | kSecond | kFourth;
    case 'Q': return kInsurance | kThird | kFourth;
    case 'R': return kFirst | kSecond | kThird;
    case 'S': return kFirst | kSecond | kFourth;
    case 'T': return kFirst | kThird | kFourth;
    case 'U': return kSecond | kThird | kFourth;
    case 'V': return kInsurance | kFirst | kSecond | kThird;
    case 'W': return kInsurance | kFirst | kSecond | kFourth;
    case 'X': return kInsurance | kFirst | kThird | kFourth;
    case 'Y': return kInsurance | kSecond | kThird | kFourth;
    case 'Z': return kFirst | kSecond | kThird | kFourth;
    case '9': return kInsurance | kFirst | kSecond | kThird | kFourth;
    default: return 0;
  }
}

void PayerPoints::AddDetail(const ClaimRecord& line, const DayFields& days) {
  Carry(line);
  // Every line of a payer counts for its days, meals and lines without points too.
  if (const std::uint32_t marked = days.Marked; marked != 0) {
    allDays_ |= marked;
    const unsigned payers = PayersOfBurdenCategory(BilledLine(line).Payer());
    for (std::size_t p = 0; p < days_.size(); ++p)
      if (payers & (1u << p)) days_[p] |= marked;
  }
  if (meals_) return;
  // A line without points or count bills nothing by itself: its group's
  // points stand on another line. A value that is no number bills nothing
  // either, so the total it was meant to add to does not add up.
  const BilledLine billing(line);
  const std::optional<std::int64_t> points = ReadCount(billing.Points(), kDigits);
  if (!points) return;
  const std::optional<std::int64_t> count = ReadCount(billing.Count(), kDigits);
  if (!count) return;
  const std::int64_t billed = *points * *count;  // both below 10^9: no overflow
  if (billed == 0) return;
  const unsigned payers = PayersOfBurdenCategory(billing.Payer());
  if (payers != 0) total_ = SaturatingAdd(total_, billed);
  for (std::size_t p = 0; p < points_.size(); ++p) {
    if (!(payers & (1u << p))) continue;
    points_[p] = SaturatingAdd(points_[p], billed);
    if (!first_[p]) first_[p] = &line;
  }
}

int PayerPoints::DaysOf(int payer) const { return std::popcount(days_.at(static_cast<std::size_t>(payer))); }
int PayerPoints::Days() const { return std::popcount(allDays_); }

DayFields ReadDayFields(const ClaimRecord& detail) {
  DayFields days;
  const int first = FirstDayField(detail);
  if (!detail.Has(first)) return days;
  days.Present = true;
  // Most day fields are empty; the record knows where each one stands.
  for (int d = 0; d < kMonthDays; ++d) {
    const std::string_view day = detail.Field(first + d);
    if (day.empty()) continue;
    if (const std::optional<std::int64_t> count = ReadCount(day, 12)) {
      if (*count != 0) days.Marked |= 1u << d;
      days.Sum += *count;
      continue;
    }
    // A field that is no number marks no day; one of many digits still does.
    days.Numbers = false;
    if (IsPlainDigits(day) && day.find_first_not_of('0') != std::string_view::npos) days.Marked |= 1u << d;
  }
  return days;
}

void CompareVisitDays(const Receipt& receipt, const PayerPoints& points, std::vector<Finding>& out) {
  auto compare = [&](const ClaimRecord& record, int payer) {
    const PayerLine line(record);
    const std::string_view claimed = line.ActualDays();
    const std::int64_t computed = points.DaysOf(payer);
    if (ReadCount(claimed, 18) == computed) return;
    Finding& f = out.emplace_back();
    f.Kind = FindingKind::VisitDays;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Code = std::string(line.PayerNumber());
    f.Compared = true;
    f.Claimed = std::string(claimed);
    f.Computed = computed;
    static const std::string days = ToSjis("実日数 "), empty = ToSjis("（空）"), marked = ToSjis("、明細に印のある日は "),
                             day = ToSjis("日");
    // One allocation: every receipt of a file whose days are written wrong has this note.
    const std::string_view written = claimed.empty() ? std::string_view(empty) : claimed;
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, computed).ptr;
    f.Note.reserve(days.size() + written.size() + marked.size() + static_cast<std::size_t>(end - number) + day.size());
    f.Note.append(days).append(written).append(marked).append(number, end).append(day);
  };
  // The payers the totals check compares: a repeated line is a payer-line finding.
  if (!receipt.HO().empty()) compare(*receipt.HO().front(), 0);
  const std::vector<const ClaimRecord*> kos = PayerKoLines(receipt);
  for (std::size_t n = 0; n < kos.size(); ++n) compare(*kos[n], static_cast<int>(n + 1));
}

void ComparePointsTotals(const Receipt& receipt, const PayerPoints& points, std::vector<Finding>& out) {
  auto add = [&](const ClaimRecord& line, int payer, std::string_view code, std::string_view claimed) -> Finding& {
    Finding& f = out.emplace_back();
    f.Kind = FindingKind::PointsTotal;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Code = std::string(code);
    f.Payer = static_cast<std::int8_t>(payer);
    f.Compared = true;
    f.Claimed = std::string(claimed);
    f.Computed = points.Of(payer);
    return f;
  };
  auto compare = [&](const ClaimRecord& record, int payer) {
    const PayerLine line(record);
    const std::string_view claimed = line.TotalPoints();
    // Read wider than the field may be, so that no total is told as differing from itself.
    if (ReadCount(claimed, 18) == points.Of(payer)) return;
    add(record, payer, line.PayerNumber(), claimed);
  };
  // A repeated HO or KO, or a KO beyond the public expenses the lines bill, is
  // no payer of its own (a payer-line finding says so); nor is a fifth public
  // expense, which has no burden category.
  if (!receipt.HO().empty()) compare(*receipt.HO().front(), 0);
  const std::vector<const ClaimRecord*> kos = PayerKoLines(receipt);
  for (std::size_t n = 0; n < kos.size(); ++n) compare(*kos[n], static_cast<int>(n + 1));

  // Points billed to a payer the receipt does not name: nobody claims them.
  static const char* const kPayerNames[] = {"保険（HOなし）", "公費１（KOなし）", "公費２（KOなし）", "公費３（KOなし）",
                                            "公費４（KOなし）"};
  for (int payer = 0; payer <= kPublicExpenses; ++payer) {
    const bool named = payer == 0 ? !receipt.HO().empty() : kos.size() >= static_cast<std::size_t>(payer);
    const ClaimRecord* first = points.FirstLine(payer);
    if (named || !first) continue;
    Finding& f = add(*first, payer, BilledLine(*first).ItemCode(), "");
    f.Name = ToSjis(kPayerNames[payer]);
    f.Part = FindingPart::PayerTotal;
  }
}

}  // namespace quillet

namespace quillet {

void CompareDonorTotals(const DonorPart& part, const PayerPoints& points, bool visitDays, std::vector<Finding>& out) {
  auto add = [&](FindingKind kind, const ClaimRecord& line, std::string_view claimed, std::int64_t computed,
                 std::string_view what, std::string_view unit) -> Finding& {
    Finding& f = out.emplace_back();
    f.Kind = kind;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Donor = true;
    f.Compared = true;
    f.Claimed = std::string(claimed);
    f.Computed = computed;
    static const std::string donor = ToSjis("臓器提供者分の"), lines = ToSjis("、明細の"), empty = ToSjis("（空）");
    f.Note = donor + std::string(what) + ' ' + (claimed.empty() ? empty : std::string(claimed)) + std::string(unit) +
             lines + std::string(what) + ' ' + std::to_string(computed) + std::string(unit);
    return f;
  };
  static const std::string totalWord = ToSjis("合計"), daysWord = ToSjis("実日数"), pointUnit = ToSjis("点"),
                           dayUnit = ToSjis("日");
  if (!part.TS) {
    if (points.Total() != 0 && part.Head)
      add(FindingKind::PointsTotal, *part.Head, "", points.Total(), totalWord, pointUnit).Note =
          ToSjis("臓器提供者分の請求（TS）がありません、明細の合計 " + std::to_string(points.Total()) + "点");
    return;
  }
  const std::string_view total = part.TS->Field(ts::TotalPoints);
  if (ReadCount(total, 18) != points.Total())
    add(FindingKind::PointsTotal, *part.TS, total, points.Total(), totalWord, pointUnit);
  const std::string_view days = part.TS->Field(ts::ActualDays);
  if (visitDays && ReadCount(days, 18) != points.Days())
    add(FindingKind::VisitDays, *part.TS, days, points.Days(), daysWord, dayUnit);
}

}  // namespace quillet
