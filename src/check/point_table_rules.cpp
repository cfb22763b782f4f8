#include "check/point_table_rules.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "check/disease_dates.hpp"
#include "check/earlier_claims.hpp"
#include "check/national_rules.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {
namespace {


using DayMask = std::uint32_t;  // bit d - 1: billed on day d
constexpr DayMask kAllDays = (DayMask{1} << kMonthDays) - 1;

// The days within `reach` days of a day of `days`, either way.
DayMask Around(DayMask days, int reach) {
  DayMask out = days;
  for (int k = 1; k <= reach; ++k) out |= (days << k) | (days >> k);
  return out & kAllDays;
}

// The days of `days` and the `reach` days before each.
DayMask UpTo(DayMask days, int reach) {
  DayMask out = days;
  for (int k = 1; k <= reach; ++k) out |= days >> k;
  return out;
}

std::string DayList(DayMask days) {
  std::string out;
  for (int d = 1; d <= kMonthDays; ++d)
    if (days & (DayMask{1} << (d - 1))) out += (out.empty() ? "" : QUILLET_SJIS("、")) + std::to_string(d) + QUILLET_SJIS("日");
  return out;
}

std::string CodeText(std::int32_t code) { return std::to_string(code); }

// Months from `first` to `last` (YYYYMM) that `read` (ascending) lacks, as
// runs: "2023/07～2023/12、2024/03".
std::string MonthsNotRead(std::int32_t first, std::int32_t last, const std::vector<std::int32_t>& read) {
  std::string out;
  std::int32_t runFirst = 0, runLast = 0;
  auto endRun = [&] {
    if (runFirst == 0) return;
    out += (out.empty() ? std::string() : QUILLET_SJIS("、")) + SlashedMonth(runFirst) +
           (runLast != runFirst ? QUILLET_SJIS("～") + SlashedMonth(runLast) : std::string());
    runFirst = 0;
  };
  for (std::int32_t m = first; m <= last; m = MonthsBefore(m, -1)) {
    if (std::binary_search(read.begin(), read.end(), m)) {
      endRun();
    } else {
      if (runFirst == 0) runFirst = m;
      runLast = m;
    }
  }
  endRun();
  return out;
}

// One SI line of the recipient's with a procedure code.
struct CodeLine {
  std::int32_t Code = 0;
  DayMask Days = 0;  // read with its code's days
  std::int64_t Count = 0;  // 0 when it is no number (day-count tells that)
  const ClaimRecord* Line = nullptr;
};

// A code of the receipt: its lines together, and the table's rows it keys.
struct BilledCode {
  std::int32_t Code = 0;
  std::int64_t Count = 0;
  std::uint32_t First = 0, End = 0;  // its lines, in file order, in the sorted copy
  CodeTables Tables;
  // The days its lines bill, read only for a code some row concerns: most
  // codes of a receipt meet none.
  bool DaysRead = false;
  DayMask Days = 0;
};

const std::string& PairPeriodText(PairPeriod p) {
  switch (p) {
    case PairPeriod::Day: return QUILLET_SJIS("1日につき");
    case PairPeriod::Month: return QUILLET_SJIS("同一月内");
    case PairPeriod::SameTime: return QUILLET_SJIS("同時");
    case PairPeriod::Week: return QUILLET_SJIS("1週間につき");
  }
  return QUILLET_SJIS("");
}

const std::string& PairWhenText(PairPeriod p) {
  switch (p) {
    case PairPeriod::Day: return QUILLET_SJIS("同じ日に");
    case PairPeriod::Month: return QUILLET_SJIS("同じ月に");
    case PairPeriod::SameTime: return QUILLET_SJIS("同時（同じ日）に");
    case PairPeriod::Week: return QUILLET_SJIS("7日のうちに");
  }
  return QUILLET_SJIS("");
}

const std::string& BundleUnitText(BundleUnit u) {
  switch (u) {
    case BundleUnit::Day: return QUILLET_SJIS("1日につき");
    case BundleUnit::Month: return QUILLET_SJIS("同一月内");
    case BundleUnit::SameTime: return QUILLET_SJIS("同時");
    case BundleUnit::WeekBeforeSurgery: return QUILLET_SJIS("手術前1週間");
    case BundleUnit::Surgery: return QUILLET_SJIS("同一手術");
    case BundleUnit::None: break;
  }
  return QUILLET_SJIS("");
}

// 算定単位コード as the note names it.
std::string CountUnitText(int unit) {
  switch (unit) {
    case 121: return QUILLET_SJIS("1日");
    case 131: return QUILLET_SJIS("1月");
    case 138: return QUILLET_SJIS("1週");
    case 141: return QUILLET_SJIS("一連");
    case 142: return QUILLET_SJIS("2週");
    case 143: return QUILLET_SJIS("2月");
    case 144: return QUILLET_SJIS("3月");
    case 145: return QUILLET_SJIS("4月");
    case 146: return QUILLET_SJIS("6月");
    case 147: return QUILLET_SJIS("12月");
    case 148: return QUILLET_SJIS("5年");
    case 161: return QUILLET_SJIS("2年");
    case 53: return QUILLET_SJIS("患者あたり");
    case 133: return QUILLET_SJIS("入院中");
    case 135: return QUILLET_SJIS("初回");
    case 151: return QUILLET_SJIS("疾患ごと");
  }
  return QUILLET_SJIS("単位コード") + std::to_string(unit);
}

class PointTableRules {
 public:
  PointTableRules(const Receipt& receipt, const PointTable* table, const NationalMasters* national,
                  const Masters& masters, const CheckSettings& settings, std::vector<Finding>& out,
                  const EarlierCounts* earlier, const EarlierClaims* history)
      : receipt_(receipt), table_(table), national_(national), masters_(masters), settings_(settings), out_(out),
        earlier_(earlier), history_(history) {}

  void Run() {
    const bool any = settings_.On(FindingKind::ExclusivePair) || settings_.On(FindingKind::BundledItem) ||
                     settings_.On(FindingKind::CountLimit) || settings_.On(FindingKind::CountLimitWarning);
    if (!any) return;
    const std::optional<int> month = ReadClaimMonth(ReLine(receipt_.RE()).TreatmentMonth());
    if (!month) return;  // no month to tell which rows are in force
    month_ = *month;
    if (!Collect()) return;
    if (table_ && settings_.On(FindingKind::ExclusivePair))
      for (PairPeriod p : {PairPeriod::Day, PairPeriod::SameTime, PairPeriod::Week, PairPeriod::Month})
        if (table_->HasPairs(p)) CheckPairs(p);
    if (table_ && table_->HasBundling() && settings_.On(FindingKind::BundledItem)) CheckBundling();
    if (settings_.On(FindingKind::CountLimit) || settings_.On(FindingKind::CountLimitWarning))
      for (BilledCode& c : codes_) CheckCounts(c);
  }

 private:
  // The receipt's SI lines with procedure codes, and its codes; false when it has none.
  bool Collect() {
    lines_.clear();
    codes_.clear();
    for (const ClaimRecord* line : receipt_.Details()) {
      if (line->Kind() != "SI" || receipt_.DonorPartOf(*line)) continue;
      const BilledLine billed(*line);
      const std::string_view code = billed.ItemCode();
      if (code.size() != 9) continue;
      const std::optional<std::int64_t> number = ReadCount(code, 9);  // inline: every SI line's code
      if (!number) continue;
      CodeLine& l = lines_.emplace_back();
      l.Code = static_cast<std::int32_t>(*number);
      l.Line = line;
      if (const std::optional<std::int64_t> count = ReadCount(billed.Count(), 12)) l.Count = *count;
    }
    if (lines_.empty()) return false;
    std::stable_sort(lines_.begin(), lines_.end(), [](const CodeLine& a, const CodeLine& b) { return a.Code < b.Code; });
    for (std::uint32_t i = 0; i < lines_.size(); ++i) {
      if (codes_.empty() || codes_.back().Code != lines_[i].Code) {
        BilledCode& c = codes_.emplace_back();
        c.Code = lines_[i].Code;
        c.First = i;
        if (table_) c.Tables = table_->Lookup(c.Code);
      }
      BilledCode& c = codes_.back();
      c.Count += lines_[i].Count;
      c.End = i + 1;
    }
    return true;
  }

  BilledCode* FindCode(std::int32_t code) {
    const auto it = std::lower_bound(codes_.begin(), codes_.end(), code,
                                     [](const BilledCode& c, std::int32_t k) { return c.Code < k; });
    return it != codes_.end() && it->Code == code ? &*it : nullptr;
  }

  // The days a code's lines bill (each line's, and together).
  DayMask DaysOf(BilledCode& c) {
    if (c.DaysRead) return c.Days;
    c.DaysRead = true;
    for (std::uint32_t i = c.First; i < c.End; ++i) {
      const DayTexts days = BilledLine(*lines_[i].Line).Days();
      for (int d = 0; d < kMonthDays; ++d) {
        const std::optional<std::int64_t> times = ReadCount(days[static_cast<std::size_t>(d)], 3);
        if (times && *times > 0) lines_[i].Days |= DayMask{1} << d;
      }
      c.Days |= lines_[i].Days;
    }
    return c.Days;
  }

  // The first line of `code` on a day of `days` (its days read); its first
  // line for `days` 0 (a period the receipt as a whole is).
  const ClaimRecord& LineOn(const BilledCode& code, DayMask days) const {
    for (std::uint32_t i = code.First; i < code.End; ++i)
      if (days == 0 || (lines_[i].Days & days)) return *lines_[i].Line;
    return *lines_[code.First].Line;
  }
  std::int64_t FirstLineNumber(const BilledCode& code) const { return lines_[code.First].Line->LineNumber(); }

  Finding& Add(FindingKind kind, const ClaimRecord& line) { return AddBilledLineFinding(out_, kind, line, masters_); }

  // Two codes of a 背反 row billed within its period: told on the line of the
  // one the payer cuts. Each pair of codes is told once, by the first table
  // (day, same time, week, month) that finds it.
  void CheckPairs(PairPeriod period) {
    for (BilledCode& a : codes_) {
      const std::span<const PairRow> rows = a.Tables.Pairs[static_cast<std::size_t>(period)];
      if (rows.empty()) continue;
      auto judge = [&](const PairRow& row, BilledCode& b) {
        if (b.Code == a.Code || !row.Dates.InMonth(month_)) return;
        const bool aLater = FirstLineNumber(a) > FirstLineNumber(b);
        const bool cutFirst = row.Keeps == 2 || (row.Keeps == 3 && aLater);
        BilledCode& cut = cutFirst ? a : b;
        BilledCode& kept = cutFirst ? b : a;
        DayMask together = 0;
        switch (period) {
          case PairPeriod::Day:
          case PairPeriod::SameTime: together = DaysOf(cut) & DaysOf(kept); break;
          case PairPeriod::Week: together = DaysOf(cut) & Around(DaysOf(kept), 6); break;
          case PairPeriod::Month: break;
        }
        if (period != PairPeriod::Month && together == 0) return;
        const std::pair<std::int32_t, std::int32_t> key{std::min(a.Code, b.Code), std::max(a.Code, b.Code)};
        if (std::find(toldPairs_.begin(), toldPairs_.end(), key) != toldPairs_.end()) return;
        toldPairs_.push_back(key);
        std::string note = QUILLET_SJIS("背反（") + PairPeriodText(period) + QUILLET_SJIS("）: ") + CodeText(a.Code) +
                           QUILLET_SJIS(" と ") + CodeText(b.Code) + QUILLET_SJIS(" は") + PairWhenText(period) +
                           QUILLET_SJIS("併せて算定できません");
        if (together != 0) note += QUILLET_SJIS("（") + DayList(together) + QUILLET_SJIS("）");
        note += row.Keeps == 3 ? QUILLET_SJIS("。どちらか一方を算定します")
                               : QUILLET_SJIS("。背反区分") + std::to_string(row.Keeps) + QUILLET_SJIS(": ") +
                                     CodeText(kept.Code) + QUILLET_SJIS(" を算定します");
        if (row.Special) note += QUILLET_SJIS("（特例条件あり）");
        Add(FindingKind::ExclusivePair, LineOn(cut, together)).Note = std::move(note);
      };
      // Whichever is fewer is walked: the table's rows of the code, or the receipt's codes.
      if (rows.size() <= codes_.size()) {
        for (const PairRow& row : rows)
          if (BilledCode* b = FindCode(row.Second)) judge(row, *b);
      } else {
        for (BilledCode& b : codes_) {
          const auto lo = std::lower_bound(rows.begin(), rows.end(), b.Code,
                                           [](const PairRow& r, std::int32_t c) { return r.Second < c; });
          for (auto it = lo; it != rows.end() && it->Second == b.Code; ++it) judge(*it, b);
        }
      }
    }
  }

  // An item of a group billed within the 包括単位 of a code whose group it is:
  // told once per item, on its line.
  void CheckBundling() {
    for (BilledCode& x : codes_) {
      for (const BundlingRow& row : x.Tables.Bundling) {
        if (!row.Dates.InMonth(month_)) continue;
        for (std::size_t i = 0; i < row.Units.size(); ++i) {
          const BundleUnit unit = row.Units[i];
          if (unit == BundleUnit::None || row.Groups[i] == 0) continue;
          DayMask within = 0;
          switch (unit) {
            case BundleUnit::Day:
            case BundleUnit::SameTime:
            case BundleUnit::Surgery: within = DaysOf(x); break;
            case BundleUnit::WeekBeforeSurgery: within = UpTo(DaysOf(x), 7); break;
            case BundleUnit::Month: within = kAllDays; break;
            default: continue;  // a unit this program does not know
          }
          const std::span<const GroupRow> group = table_->GroupOf(row.Groups[i]);
          if (group.empty()) continue;
          for (BilledCode& y : codes_) {
            if (y.Code == x.Code || std::find(toldItems_.begin(), toldItems_.end(), y.Code) != toldItems_.end())
              continue;
            const std::span<const GroupRow> in = InGroupRows(group, y.Code);
            const auto live = std::find_if(in.begin(), in.end(), [&](const GroupRow& g) { return g.Dates.InMonth(month_); });
            if (live == in.end()) continue;
            const DayMask together = unit == BundleUnit::Month ? 0 : DaysOf(y) & within;
            if (unit != BundleUnit::Month && together == 0) continue;
            toldItems_.push_back(y.Code);
            std::string note = QUILLET_SJIS("包括（") + BundleUnitText(unit) + QUILLET_SJIS("）: ") + CodeText(y.Code) +
                               QUILLET_SJIS(" は ") + CodeText(x.Code) + QUILLET_SJIS(" に包括されて算定できません");
            if (together != 0) note += QUILLET_SJIS("（") + DayList(together) + QUILLET_SJIS("）");
            if (live->Special) note += QUILLET_SJIS("（特例条件あり）");
            Add(FindingKind::BundledItem, LineOn(y, together)).Note = std::move(note);
          }
        }
      }
    }
  }

  // The count on each day of the month of a code's lines.
  std::array<std::int64_t, kMonthDays> DayCounts(const BilledCode& c) const {
    std::array<std::int64_t, kMonthDays> counts{};
    for (std::uint32_t i = c.First; i < c.End; ++i) {
      const DayTexts days = BilledLine(*lines_[i].Line).Days();
      for (int d = 0; d < kMonthDays; ++d)
        if (const std::optional<std::int64_t> t = ReadCount(days[static_cast<std::size_t>(d)], 3))
          counts[static_cast<std::size_t>(d)] += *t;
    }
    return counts;
  }

  // The line at which the lines' counts, after `before`, pass `limit`.
  const ClaimRecord& LinePassing(const BilledCode& c, std::int64_t before, std::int64_t limit) const {
    std::int64_t total = before;
    for (std::uint32_t i = c.First; i < c.End; ++i) {
      total += lines_[i].Count;
      if (total > limit) return *lines_[i].Line;
    }
    return *lines_[c.End - 1].Line;
  }

  void CheckCounts(BilledCode& c) {
    const std::span<const CountRow> rows = c.Tables.Counts;
    if (!rows.empty()) {
      for (const CountRow& row : rows)
        if (row.Dates.InMonth(month_)) CheckCountRow(c, row);
      return;  // the table holds the code: its rows decide
    }
    if (!national_ || !settings_.On(FindingKind::CountLimitWarning) || !national_->HasMaxCount(c.Code)) return;
    const NationalProcedure* procedure = national_->FindProcedure(c.Code);
    if (!procedure || procedure->MaxCount == 0 || c.Count <= procedure->MaxCount) return;
    std::string note = QUILLET_SJIS("全国マスタの上限回数 ") + std::to_string(procedure->MaxCount) +
                       QUILLET_SJIS("回 を超えます: この月 ") + std::to_string(c.Count) +
                       QUILLET_SJIS("回（上限回数に単位の定めがないため、月で数えました）");
    if (procedure->MaxCountHandling == 1) note += QUILLET_SJIS("。審査では上限回数まで算定されます");
    Add(FindingKind::CountLimitWarning, LinePassing(c, 0, procedure->MaxCount)).Note = std::move(note);
  }

  void CheckCountRow(BilledCode& c, const CountRow& row) {
    const std::int64_t limit = row.Limit;
    const std::string head = QUILLET_SJIS("算定回数の上限 ") + CountUnitText(row.Unit) + QUILLET_SJIS(" ") +
                             std::to_string(limit) + QUILLET_SJIS("回 を超えます: ");
    const std::string special = row.Special ? QUILLET_SJIS("（特例条件あり）") : std::string();
    const FindingKind sure = row.Special ? FindingKind::CountLimitWarning : FindingKind::CountLimit;
    auto add = [&](FindingKind kind, const ClaimRecord& line, std::string note) {
      if (settings_.On(kind)) Add(kind, line).Note = std::move(note);
    };
    // Within the month: the most on one day, or in any seven or fourteen days running.
    if (row.Unit == 121 || row.Unit == 138 || row.Unit == 142) {
      const int span = row.Unit == 121 ? 1 : row.Unit == 138 ? 7 : 14;
      const std::array<std::int64_t, kMonthDays> counts = DayCounts(c);
      for (int start = 0; start + span <= kMonthDays; ++start) {
        std::int64_t total = 0;
        DayMask days = 0;
        for (int d = start; d < start + span; ++d) {
          total += counts[static_cast<std::size_t>(d)];
          if (counts[static_cast<std::size_t>(d)] > 0) days |= DayMask{1} << d;
        }
        if (total <= limit) continue;
        const std::string when = span == 1 ? DayList(days)
                                           : std::to_string(start + 1) + QUILLET_SJIS("日から") +
                                                 std::to_string(start + span) + QUILLET_SJIS("日までに");
        DaysOf(c);
        add(sure, LineOn(c, days), head + when + QUILLET_SJIS(" ") + std::to_string(total) + QUILLET_SJIS("回") + special);
        return;
      }
      return;
    }
    if (row.Unit == 131) {
      if (c.Count > limit)
        add(sure, LinePassing(c, 0, limit),
            head + QUILLET_SJIS("この月 ") + std::to_string(c.Count) + QUILLET_SJIS("回") + special);
      return;
    }
    const int back = EarlierMonthsOfUnit(row.Unit);
    if (back != 0) {
      // Longer than a month: the patient's counts of the period's earlier
      // months, as far as they were read.
      const EarlierCounts* earlier = Earlier();
      const std::int32_t first = back < 0 ? 0 : MonthsBefore(month_, back), last = MonthsBefore(month_, 1);
      // The months counted: from the period's first month read to this one.
      std::int32_t from = month_;
      if (earlier) {
        const auto firstRead = std::lower_bound(earlier->MonthsRead.begin(), earlier->MonthsRead.end(), first);
        if (firstRead != earlier->MonthsRead.end() && *firstRead <= last) from = *firstRead;
      }
      // No earlier month read at all, or none before this one for a period
      // with no first month: the month alone, as told.
      if (!earlier || earlier->MonthsRead.empty() || (back < 0 && from == month_)) {
        if (c.Count > limit)
          add(sure, LinePassing(c, 0, limit),
              head + QUILLET_SJIS("この月だけで ") + std::to_string(c.Count) + QUILLET_SJIS("回") + special +
                  QUILLET_SJIS("（前の月のレセプトは読んでいません）"));
        return;
      }
      const std::int64_t before = earlier->CountIn(c.Code, first, last);
      if (before + c.Count <= limit) return;
      const std::vector<std::int32_t>& read = earlier->MonthsRead;
      std::string note = head + SlashedMonth(from) + (from != month_ ? QUILLET_SJIS("～") + SlashedMonth(month_) : std::string()) +
                         QUILLET_SJIS(" に ") + std::to_string(before + c.Count) + QUILLET_SJIS("回（うちこの月 ") +
                         std::to_string(c.Count) + QUILLET_SJIS("回）") + special;
      // A period longer than the months read can hold more.
      const std::string notRead = MonthsNotRead(back < 0 ? from : first, last, read);
      if (!notRead.empty()) note += QUILLET_SJIS("（") + notRead + QUILLET_SJIS(" のレセプトは読んでいません）");
      add(sure, LinePassing(c, before, limit), std::move(note));
      return;
    }
    // 入院中, 一連, 疾患ごと and units this program does not know: the month,
    // as a warning (one stay, series or disease of the month is this program's reading).
    if (c.Count > limit)
      add(FindingKind::CountLimitWarning, LinePassing(c, 0, limit),
          head + QUILLET_SJIS("この月 ") + std::to_string(c.Count) + QUILLET_SJIS("回（月で数えました）") + special);
  }

  const Receipt& receipt_;
  const PointTable* table_;
  const NationalMasters* national_;
  const Masters& masters_;
  const CheckSettings& settings_;
  std::vector<Finding>& out_;
  // The patient's earlier counts: read from history_ when first asked.
  const EarlierCounts* Earlier() {
    if (earlier_ || !history_) return earlier_;
    EarlierCounts& filled = Scratch().Earlier;
    history_->FillCounts(receipt_, filled);
    earlier_ = &filled;
    return earlier_;
  }

  const EarlierCounts* earlier_;
  const EarlierClaims* history_;
  int month_ = 0;
  // The receipt's lines and codes, sorted by code (the lines of a code in file order).
  std::vector<CodeLine>& lines_ = Scratch().Lines;
  std::vector<BilledCode>& codes_ = Scratch().Codes;
  std::vector<std::pair<std::int32_t, std::int32_t>> toldPairs_;
  std::vector<std::int32_t> toldItems_;

  // Kept from receipt to receipt on each checking thread: a pass allocates none per receipt.
  struct Room {
    std::vector<CodeLine> Lines;
    std::vector<BilledCode> Codes;
    EarlierCounts Earlier;
  };
  static Room& Scratch() {
    thread_local Room room;
    return room;
  }
};


}  // namespace

int EarlierMonthsOfUnit(int unit) {
  switch (unit) {
    case 143: return 1;
    case 144: return 2;
    case 145: return 3;
    case 146: return 5;
    case 147: return 11;
    case 161: return 23;
    case 148: return 59;
    case 53:
    case 135: return -1;
  }
  return 0;
}

int MonthsBefore(int month, int back) { return AddMonths(month, -back); }

void CheckPointTableRules(const Receipt& receipt, const PointTable* table, const NationalMasters* national,
                          const Masters& masters, const CheckSettings& settings, std::vector<Finding>& out,
                          const EarlierCounts* earlier) {
  PointTableRules(receipt, table, national, masters, settings, out, earlier, nullptr).Run();
}

void CheckPointTableRules(const Receipt& receipt, const PointTable* table, const NationalMasters* national,
                          const Masters& masters, const CheckSettings& settings, std::vector<Finding>& out,
                          const EarlierClaims& history) {
  PointTableRules(receipt, table, national, masters, settings, out, nullptr, &history).Run();
}

}  // namespace quillet
