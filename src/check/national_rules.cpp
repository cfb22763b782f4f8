#include "check/national_rules.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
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

// "6歳以上、15歳未満" of a pair of bounds (CP932).
std::string BoundsText(std::array<char, 2> lower, std::array<char, 2> upper) {
  std::string bounds;
  if (!NoBound(lower)) bounds += AgeBoundText(lower) + QUILLET_SJIS("以上");
  if (!NoBound(upper))
    bounds += (bounds.empty() ? std::string() : QUILLET_SJIS("、")) + AgeBoundText(upper) + QUILLET_SJIS("未満");
  return bounds;
}

// The name of a group of column 51, for the note (CP932); empty for a group
// this program does not know.
const std::string& TestGroupName(int group) {
  struct Named {
    int Group;
    const char* Name;
  };
  static const Named named[] = {
      {1, "尿・糞便等検査"}, {2, "血液学的検査"}, {3, "生化学的検査（Ⅰ）"}, {4, "生化学的検査（Ⅱ）"},
      {5, "免疫学的検査"}, {6, "微生物学的検査"}, {8, "基本的検体検査"}, {11, "呼吸機能検査"},
      {13, "脳波検査"}, {14, "神経・筋検査"}, {15, "ラジオアイソトープ検査"}, {16, "眼科学的検査"},
      {17, "遺伝子関連・染色体検査"}, {31, "核医学診断（E101-2～E101-5）"}, {32, "核医学診断"},
      {33, "コンピューター断層診断"}, {40, "病理診断"}, {41, "病理診断（組織診断）"}, {42, "病理診断（細胞診断）"}};
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n(43);
    for (const Named& g : named) n[static_cast<std::size_t>(g.Group)] = ToSjis(g.Name);
    return n;
  }();
  static const std::string none;
  return group >= 0 && static_cast<std::size_t>(group) < names.size() ? names[static_cast<std::size_t>(group)] : none;
}

// 病理診断 (group 40) holds 組織診断 (41) and 細胞診断 (42): a judgement fee
// of the one group meets the other's, and the tests of either.
bool PathologyPair(int a, int b) { return a == 40 && (b == 41 || b == 42); }
bool SameJudgementGroup(int a, int b) { return a == b || PathologyPair(a, b) || PathologyPair(b, a); }

constexpr std::uint32_t DayBit(int d) { return std::uint32_t{1} << (d - 1); }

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
      CheckInstitution(*line, *procedure);
      const NationalProcedure& p = *procedure;
      if (p.AgeAddOn || p.AgeBase || p.AddOnGroup != 0 || p.TestJudgement != 0 || p.ManagementAddition != 0)
        billed_.push_back({line, procedure});
      ageAddOns_ = ageAddOns_ || p.AgeAddOn;
      addOns_ = addOns_ || p.IsAddOn();
      fees_ = fees_ || p.TestJudgement == kJudgementFee;
      management_ = management_ || p.ManagementAddition == kManagementAddition;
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
    // Each rule only where the receipt bills what it judges: most receipts bill none of them.
    if (ageAddOns_) CheckAgeAdditions();
    // A DPC receipt bills its bases, tests and visits bundled: its lines alone
    // cannot show what is missing.
    if (receipt_.Dpc()) return;
    if (addOns_) CheckAdditionBases();
    if (fees_) CheckJudgementFees();
    if (management_) CheckManagementAddition();
  }

 private:
  // An SI line of the receipt that one of the rules between lines looks at.
  struct Billed {
    const ClaimRecord* Line;
    const NationalProcedure* Procedure;
    // Bit d-1 for day d, 0 for a line that marks no day: read when a rule
    // first asks (DaysOf).
    mutable std::optional<std::uint32_t> Days = std::nullopt;
  };

  static std::uint32_t DaysOf(const Billed& b) {
    if (!b.Days) b.Days = BilledDays(BilledLine(*b.Line));
    return *b.Days;
  }

  static std::uint32_t BilledDays(const BilledLine& line) {
    if (!line.HasDays()) return 0;
    std::uint32_t days = 0;
    for (int d = 1; d <= kMonthDays; ++d) {
      const std::string_view text = line.Day(d);
      if (text.empty()) continue;
      if (const std::optional<std::int64_t> times = ReadCount(text, 3); times && *times > 0) days |= DayBit(d);
    }
    return days;
  }

  // Whether a line of `b` meets a line of days `days` on some day; a line
  // that marks no day meets every line.
  static bool Meets(const Billed& b, std::uint32_t days) {
    const std::uint32_t own = DaysOf(b);
    return own == 0 || days == 0 || (own & days) != 0;
  }

  std::string DayText(int d) const {
    return month_ ? ShownDate(*month_ * 100 + d) : std::to_string(d) + QUILLET_SJIS("日");
  }

  void CheckInstitution(const ClaimRecord& line, const NationalProcedure& procedure) {
    if (!settings_.On(FindingKind::InstitutionKind)) return;
    if (procedure.Institution == InstitutionKind::HospitalOnly && !settings_.Hospital)
      Add(FindingKind::InstitutionKind, line).Note =
          QUILLET_SJIS("病院に限る診療行為を診療所（quillet.ini の institution=clinic）が算定しています");
    else if (procedure.Institution == InstitutionKind::ClinicOnly && settings_.Hospital)
      Add(FindingKind::InstitutionKind, line).Note =
          QUILLET_SJIS("診療所に限る診療行為を病院（quillet.ini の institution=hospital）が算定しています");
  }

  // An age add-on is judged by the bands of the bases billed on its day that
  // name it; without such a base (addition-base tells it), by every band the
  // master gives it.
  void CheckAgeAdditions() {
    if (!settings_.On(FindingKind::AgeAddition) || !month_ || !birth_) return;
    for (const Billed& b : billed_) {
      if (!b.Procedure->AgeAddOn) continue;
      const std::span<const NationalAgeBand> bands = national_.AgeBandsOf(b.Procedure->Code);
      for (int d = 1; d <= kMonthDays; ++d) {
        if ((DaysOf(b) & DayBit(d)) == 0) continue;
        const std::int32_t date = *month_ * 100 + d;
        if (date < *birth_) continue;  // the date check's
        const auto baseOnDay = [&](const NationalAgeBand& band) {
          for (const Billed& base : billed_)
            if (base.Procedure->Code == band.Base && Meets(base, DayBit(d))) return true;
          return false;
        };
        const bool anyBase = std::any_of(bands.begin(), bands.end(), baseOnDay);
        bool within = false;
        std::vector<std::string> shown;
        for (const NationalAgeBand& band : bands) {
          if (anyBase && !baseOnDay(band)) continue;
          within = within || (WithinAgeBound(band.Lower, true, *birth_, date) &&
                              WithinAgeBound(band.Upper, false, *birth_, date));
          std::string text = BoundsText(band.Lower, band.Upper);
          if (std::find(shown.begin(), shown.end(), text) == shown.end()) shown.push_back(std::move(text));
        }
        if (within) continue;
        std::string bandsText;
        for (const std::string& t : shown) bandsText += (bandsText.empty() ? "" : QUILLET_SJIS("／")) + t;
        Add(FindingKind::AgeAddition, *b.Line).Note =
            QUILLET_SJIS("年齢加算の年齢の帯（") + bandsText + QUILLET_SJIS("）の外です: ") + ShownDate(date) +
            QUILLET_SJIS(" に ") + std::to_string(AgeInYears(*birth_, date)) + QUILLET_SJIS("歳（生年月日 ") +
            ShownDate(*birth_) + QUILLET_SJIS("）");
        break;
      }
    }
  }

  // "1201: 112007410、112008350 ほか2件" of a 注加算コード (CP932).
  std::string BasesText(std::uint16_t group) const {
    const std::span<const std::int32_t> bases = national_.BasesOf(group);
    std::string text = QUILLET_SJIS("注加算コード ") + std::to_string(group);
    constexpr std::size_t shown = 3;
    for (std::size_t i = 0; i < bases.size() && i < shown; ++i)
      text += (i == 0 ? std::string(": ") : QUILLET_SJIS("、")) + std::to_string(bases[i]);
    if (bases.size() > shown)
      text += QUILLET_SJIS(" ほか") + std::to_string(bases.size() - shown) + QUILLET_SJIS("件");
    return text;
  }

  void CheckAdditionBases() {
    if (!settings_.On(FindingKind::AdditionBase)) return;
    for (std::size_t i = 0; i < billed_.size(); ++i) {
      const Billed& a = billed_[i];
      if (!a.Procedure->IsAddOn()) continue;
      const std::uint16_t group = a.Procedure->AddOnGroup;
      // The days of its bases, in one pass: a base marking no day is on every day.
      bool anyBase = false;
      std::uint32_t baseDays = 0;
      for (const Billed& base : billed_) {
        if (!base.Procedure->IsBase() || base.Procedure->AddOnGroup != group) continue;
        anyBase = true;
        baseDays |= DaysOf(base) == 0 ? ~std::uint32_t{0} : DaysOf(base);
      }
      // The first day without its base; 0 for an add-on marking no day and no base on the receipt.
      int missing = -1;
      const std::uint32_t days = DaysOf(a);
      if (days == 0) {
        if (!anyBase) missing = 0;
      } else {
        for (int d = 1; d <= kMonthDays && missing < 0; ++d)
          if ((days & DayBit(d)) != 0 && (baseDays & DayBit(d)) == 0) missing = d;
      }
      if (missing >= 0) {
        Add(FindingKind::AdditionBase, *a.Line).Note =
            QUILLET_SJIS("注加算の基本となる診療行為（") + BasesText(group) +
            (missing == 0 ? QUILLET_SJIS("）がこのレセプトにありません")
                          : QUILLET_SJIS("）が ") + DayText(missing) + QUILLET_SJIS(" にありません"));
        continue;
      }
      // Two add-ons of one 注加算コード and 通番 exclude each other; told on the later line.
      for (std::size_t j = 0; j < i; ++j) {
        const Billed& other = billed_[j];
        if (!other.Procedure->IsAddOn() || other.Procedure->AddOnGroup != group ||
            other.Procedure->AddOnSerial != a.Procedure->AddOnSerial || other.Procedure->Code == a.Procedure->Code ||
            !Meets(other, days))
          continue;
        Add(FindingKind::AdditionBase, *a.Line).Note =
            QUILLET_SJIS("同時に算定できない注加算です: ") + std::to_string(other.Procedure->Code) + QUILLET_SJIS("（") +
            std::to_string(other.Line->LineNumber()) + QUILLET_SJIS("行目）と同じ注加算コード ") +
            std::to_string(group) + QUILLET_SJIS("・通番 ") + std::string(1, a.Procedure->AddOnSerial);
        break;
      }
    }
  }

  std::string GroupText(int group) const {
    const std::string& name = TestGroupName(group);
    return QUILLET_SJIS("グループ ") + std::to_string(group) +
           (name.empty() ? std::string() : QUILLET_SJIS("「") + name + QUILLET_SJIS("」"));
  }

  // A judgement fee is billed once a month for its group, and only with a
  // test of the group on the receipt.
  void CheckJudgementFees() {
    if (!settings_.On(FindingKind::JudgementFee)) return;
    std::vector<int> told;  // the groups told billed twice
    for (std::size_t i = 0; i < billed_.size(); ++i) {
      const Billed& fee = billed_[i];
      const int group = fee.Procedure->TestGroup;
      if (fee.Procedure->TestJudgement != kJudgementFee || group == 0) continue;
      const bool tested = std::any_of(billed_.begin(), billed_.end(), [&](const Billed& t) {
        return t.Procedure->TestJudgement == kJudgedTest && SameJudgementGroup(t.Procedure->TestGroup, group);
      });
      if (!tested) {
        Add(FindingKind::JudgementFee, *fee.Line).Note =
            QUILLET_SJIS("判断料の") + GroupText(group) + QUILLET_SJIS("の検査がこのレセプトにありません");
        continue;
      }
      // A count that is no number counts once (the day-count check tells it).
      std::int64_t times = 0;
      for (std::size_t j = 0; j <= i; ++j)
        if (billed_[j].Procedure->TestJudgement == kJudgementFee &&
            SameJudgementGroup(billed_[j].Procedure->TestGroup, group))
          times += ReadCount(BilledLine(*billed_[j].Line).Count(), 12).value_or(1);
      if (times <= 1 || std::find(told.begin(), told.end(), group) != told.end()) continue;
      told.push_back(group);
      Add(FindingKind::JudgementFee, *fee.Line).Note = QUILLET_SJIS("判断料は月1回です: ") + GroupText(group) +
                                                       QUILLET_SJIS("の判断料が ") + std::to_string(times) +
                                                       QUILLET_SJIS(" 回あります");
    }
  }

  // 外来管理加算 is not billed on a day with a procedure that excludes it; a
  // line marking no day is not judged (its day is unknown).
  void CheckManagementAddition() {
    if (!settings_.On(FindingKind::ManagementAddition)) return;
    for (const Billed& m : billed_) {
      if (m.Procedure->ManagementAddition != kManagementAddition) continue;
      const Billed* excluding = nullptr;
      int day = 0;
      for (int d = 1; d <= kMonthDays && !excluding; ++d) {
        if ((DaysOf(m) & DayBit(d)) == 0) continue;
        for (const Billed& x : billed_)
          if (x.Procedure->ManagementAddition == kExcludesManagement && (DaysOf(x) & DayBit(d)) != 0) {
            excluding = &x;
            day = d;
            break;
          }
      }
      if (!excluding) continue;
      Add(FindingKind::ManagementAddition, *m.Line).Note =
          QUILLET_SJIS("外来管理加算を算定できない診療行為 ") + std::to_string(excluding->Procedure->Code) +
          QUILLET_SJIS("（") + std::to_string(excluding->Line->LineNumber()) + QUILLET_SJIS("行目）と同じ日（") +
          DayText(day) + QUILLET_SJIS("）です");
    }
  }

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
      const std::string bounds = BoundsText(procedure.LowerAge, procedure.UpperAge);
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
  std::vector<Billed> billed_;
  bool ageAddOns_ = false, addOns_ = false, fees_ = false, management_ = false;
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
