#include "check/national_rules.hpp"

#include <algorithm>
#include <string>

#include "check/disease_dates.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

std::string ShownDate(std::int32_t ymd) {
  const std::string d = std::to_string(ymd);
  return d.size() == 8 ? d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2) : d;
}

std::string ShownMonth(int ym) {
  const std::string m = std::to_string(ym);
  return m.size() == 6 ? m.substr(0, 4) + "/" + m.substr(4, 2) : m;
}

// What a bound of columns 41 and 42 means, for the note (CP932).
std::string AgeBoundText(std::array<char, 2> bound) {
  struct Named {
    const char* Code;
    std::string Text;
  };
  // Converted once: the notes of a whole file are many.
  static const Named named[] = {{"AA", ToSjis("生後28日")},
                                {"AE", ToSjis("生後90日")},
                                {"B3", ToSjis("3歳に達した日の翌月1日")},
                                {"B6", ToSjis("6歳に達した日の翌月1日")},
                                {"BF", ToSjis("15歳に達した日の翌月1日")},
                                {"BK", ToSjis("20歳に達した日の翌月1日")},
                                {"MG", ToSjis("就学")}};
  static const std::string years = ToSjis("歳");
  const std::string code(bound.begin(), bound.end());
  for (const Named& n : named)
    if (code == n.Code) return n.Text;
  if (IsPlainDigits(code)) return std::to_string(std::stoi(code)) + years;
  return code;
}

// A fixed text of the notes in CP932, converted once per text.
#define QUILLET_SJIS(utf8) ([]() -> const std::string& { static const std::string s = ToSjis(utf8); return s; }())

bool NoBound(std::array<char, 2> bound) { return bound[0] == '0' && bound[1] == '0'; }

class NationalRules {
 public:
  NationalRules(const Receipt& receipt, const NationalMasters& national, const Masters& masters,
                const CheckSettings& settings, std::vector<Finding>& out)
      : receipt_(receipt), national_(national), masters_(masters), settings_(settings), out_(out) {
    const ReLine re(receipt.RE());
    inpatient_ = IsInpatientReceipt(re.ReceiptType());
    month_ = ReadClaimMonth(re.TreatmentMonth());
    birth_ = ReadClaimDate(re.BirthDate());
    // The receipt's visit days: the most any of its payers claims (a public
    // expense may cover fewer days than the insurance, never more).
    for (const auto* lines : {&receipt.HO(), &receipt.KO()})
      for (const ClaimRecord* line : *lines)
        if (const std::optional<std::int64_t> days = ReadCount(PayerLine(*line).ActualDays(), 2))
          visitDays_ = std::max(visitDays_.value_or(0), *days);
  }

  void Run() {
    std::int64_t visits = 0;  // 初診 and 再診 counted so far
    bool visitsTold = false;
    for (const ClaimRecord* line : receipt_.Details()) {
      const std::string_view kind = line->Kind();
      if ((kind != "SI" && kind != "IY") || receipt_.DonorPartOf(*line)) continue;
      const BilledLine billed(*line);
      const std::string_view code = billed.ItemCode();
      if (code.empty()) continue;
      // A code of other than nine digits is held by neither master.
      std::int32_t number = 0;
      if (code.size() == 9 && IsPlainDigits(code)) number = *ReadInt(code);
      if (kind == "IY") {
        if (!national_.HasDrugs()) continue;
        const NationalCode* drug = number ? national_.FindDrug(number) : nullptr;
        CheckRetired(*line, drug ? drug->AbolishedOn : 0, drug != nullptr, true);
        continue;
      }
      if (!national_.HasProcedures()) continue;
      const NationalProcedure* procedure = number ? national_.FindProcedure(number) : nullptr;
      CheckRetired(*line, procedure ? procedure->AbolishedOn : 0, procedure != nullptr, false);
      if (!procedure) continue;
      CheckCareSetting(*line, *procedure);
      CheckAges(*line, *procedure);
      if (!settings_.On(FindingKind::VisitCount) || inpatient_ != false || !visitDays_ || receipt_.Dpc()) continue;
      const std::optional<std::int64_t> count = ReadCount(billed.Count(), 12);
      if (!count) continue;  // the day-count check tells a count that is no number
      if (procedure->VisitDays == 2) {
        visits += *count;
        if (visits > *visitDays_ && !visitsTold) {
          visitsTold = true;
          Add(FindingKind::VisitCount, *line).Note = QUILLET_SJIS("初診・再診の回数の合計 ") + std::to_string(visits) +
                                                      QUILLET_SJIS(" が実日数 ") + std::to_string(*visitDays_) +
                                                      QUILLET_SJIS(" を超えます");
        }
      } else if (procedure->VisitDays == 1 && *count > *visitDays_) {
        Add(FindingKind::VisitCount, *line).Note = QUILLET_SJIS("実日数以下で算定する診療行為の回数 ") +
                                                    std::to_string(*count) + QUILLET_SJIS(" が実日数 ") +
                                                    std::to_string(*visitDays_) + QUILLET_SJIS(" を超えます");
      }
    }
  }

 private:
  Finding& Add(FindingKind kind, const ClaimRecord& line) {
    const std::string_view code = BilledLine(line).ItemCode();
    Finding& f = out_.emplace_back();
    f.Kind = kind;
    f.Line = line.LineNumber();
    f.Record.assign(line.Kind());
    f.Code.assign(code);
    f.Part = FindingPart::Line;
    if (const DrugEntry* drug = masters_.FindDrug(code)) f.Name = masters_.DrugName(*drug);
    return f;
  }

  // A code the master lacks, or one abolished before the treatment month
  // (its last day of use earlier than the month's first day).
  void CheckRetired(const ClaimRecord& line, std::int32_t abolishedOn, bool held, bool drug) {
    if (!settings_.On(FindingKind::RetiredCode)) return;
    if (!held) {
      Add(FindingKind::RetiredCode, line).Note =
          drug ? QUILLET_SJIS("全国の医薬品マスタにないコードです") : QUILLET_SJIS("全国の診療行為マスタにないコードです");
      return;
    }
    if (!month_ || abolishedOn >= *month_ * 100 + 1) return;
    Add(FindingKind::RetiredCode, line).Note =
        (drug ? QUILLET_SJIS("医薬品コードは ") : QUILLET_SJIS("診療行為コードは ")) + ShownDate(abolishedOn) +
        QUILLET_SJIS(" までで廃止されています（診療月 ") + ShownMonth(*month_) + QUILLET_SJIS("）");
  }

  void CheckCareSetting(const ClaimRecord& line, const NationalProcedure& procedure) {
    if (!settings_.On(FindingKind::CareSetting) || !inpatient_ || procedure.Setting == CareSetting::Any) return;
    if (procedure.Setting == CareSetting::InpatientOnly && !*inpatient_)
      Add(FindingKind::CareSetting, line).Note = QUILLET_SJIS("入院レセプトに限る診療行為が入院外のレセプトにあります");
    else if (procedure.Setting == CareSetting::OutpatientOnly && *inpatient_)
      Add(FindingKind::CareSetting, line).Note = QUILLET_SJIS("入院外レセプトに限る診療行為が入院のレセプトにあります");
  }

  // The age on each day the line bills; the first day outside the bounds is told.
  void CheckAges(const ClaimRecord& line, const NationalProcedure& procedure) {
    if (!settings_.On(FindingKind::AgeLimit) || !month_ || !birth_) return;
    if (NoBound(procedure.LowerAge) && NoBound(procedure.UpperAge)) return;
    const DayTexts days = BilledLine(line).Days();
    for (int d = 1; d <= kMonthDays; ++d) {
      const std::optional<std::int64_t> times = ReadCount(days[static_cast<std::size_t>(d - 1)], 3);
      if (!times || *times == 0) continue;
      const std::int32_t date = *month_ * 100 + d;
      // A birth after the day is the date check's (disease-date): no age to judge.
      if (date < *birth_) continue;
      const bool above = WithinAgeBound(procedure.LowerAge, true, *birth_, date);
      const bool below = WithinAgeBound(procedure.UpperAge, false, *birth_, date);
      if (above && below) continue;
      std::string bounds;
      if (!NoBound(procedure.LowerAge)) bounds += AgeBoundText(procedure.LowerAge) + QUILLET_SJIS("以上");
      if (!NoBound(procedure.UpperAge))
        bounds += (bounds.empty() ? std::string() : QUILLET_SJIS("、")) + AgeBoundText(procedure.UpperAge) +
                  QUILLET_SJIS("未満");
      Add(FindingKind::AgeLimit, line).Note = QUILLET_SJIS("算定できる年齢（") + bounds + QUILLET_SJIS("）の外です: ") +
                                              ShownDate(date) + QUILLET_SJIS(" に ") +
                                              std::to_string(AgeInYears(*birth_, date)) + QUILLET_SJIS("歳（生年月日 ") +
                                              ShownDate(*birth_) + QUILLET_SJIS("）");
      return;
    }
  }

  const Receipt& receipt_;
  const NationalMasters& national_;
  const Masters& masters_;
  const CheckSettings& settings_;
  std::vector<Finding>& out_;
  std::optional<bool> inpatient_;
  std::optional<int> month_;
  std::optional<int> birth_;
  std::optional<std::int64_t> visitDays_;
};

#undef QUILLET_SJIS

}  // namespace

std::optional<bool> IsInpatientReceipt(std::string_view receiptType) {
  if (receiptType.size() != 4 || !IsPlainDigits(receiptType) || receiptType[0] != '1') return std::nullopt;
  return (receiptType[3] - '0') % 2 == 1;
}

void CheckNationalRules(const Receipt& receipt, const NationalMasters& national, const Masters& masters,
                        const CheckSettings& settings, std::vector<Finding>& out) {
  NationalRules(receipt, national, masters, settings, out).Run();
}

}  // namespace quillet
