#include "check/national_rules.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "check/disease_dates.hpp"
#include "check/receipt_check.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {

Finding& AddBilledLineFinding(std::vector<Finding>& out, FindingKind kind, const ClaimRecord& line,
                              const Masters& masters) {
  const std::string_view code = BilledLine(line).ItemCode();
  Finding& f = out.emplace_back();
  f.Kind = kind;
  f.Line = line.LineNumber();
  f.Record.assign(line.Kind());
  f.Code.assign(code);
  f.Part = FindingPart::Line;
  if (const DrugEntry* drug = masters.FindDrug(code)) f.Name = masters.DrugName(*drug);
  return f;
}
namespace {

std::string ShownDate(std::int32_t ymd) {
  const std::string d = std::to_string(ymd);
  return d.size() == 8 ? d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6, 2) : d;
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
    CheckDiseases();
    std::int64_t visits = 0;  // 初診 and 再診 counted so far
    bool visitsTold = false;
    for (const ClaimRecord* line : receipt_.Details()) {
      const std::string_view kind = line->Kind();
      if (receipt_.DonorPartOf(*line)) continue;
      CheckComments(*line);
      if (kind != "SI" && kind != "IY" && kind != "TO") continue;
      const BilledLine billed(*line);
      const std::string_view code = billed.ItemCode();
      if (code.empty()) continue;
      // A code of other than nine digits is held by no master.
      std::int32_t number = 0;
      if (code.size() == 9 && IsPlainDigits(code)) number = *ReadInt(code);
      if (kind == "TO") {
        if (!national_.HasMaterials()) continue;
        const NationalCode* material = number ? national_.FindMaterial(number) : nullptr;
        CheckRetired(*line, material ? material->AbolishedOn : 0, material != nullptr, QUILLET_SJIS("特定器材"));
        continue;
      }
      if (kind == "IY") {
        if (!national_.HasDrugs()) continue;
        const NationalDrug* drug = number ? national_.FindDrug(number) : nullptr;
        CheckRetired(*line, drug ? drug->AbolishedOn : 0, drug != nullptr, QUILLET_SJIS("医薬品"));
        if (drug) NoteDrugKinds(*drug);
        continue;
      }
      if (!national_.HasProcedures()) continue;
      const NationalProcedure* procedure = number ? national_.FindProcedure(number) : nullptr;
      CheckRetired(*line, procedure ? procedure->AbolishedOn : 0, procedure != nullptr, QUILLET_SJIS("診療行為"));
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
      CheckQuantity(*line, *procedure);
      // Judged once every disease and drug of the receipt is known.
      if (procedure->DiseaseKind != 0 || procedure->DrugKind != 0) needing_.push_back({line, procedure});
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
    for (const Needing& n : needing_) {
      CheckDiseaseRequirement(*n.Line, *n.Procedure);
      CheckDrugRequirement(*n.Line, *n.Procedure);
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

  Finding& Add(FindingKind kind, const ClaimRecord& line) { return AddBilledLineFinding(out_, kind, line, masters_); }

  // A finding on a line's part other than its billed code: an SY line, a comment.
  Finding& AddAt(FindingKind kind, const ClaimRecord& line, std::string_view record, std::string_view code,
                 FindingPart part) {
    Finding& f = out_.emplace_back();
    f.Kind = kind;
    f.Line = line.LineNumber();
    f.Record.assign(record);
    f.Code.assign(code);
    f.Part = part;
    return f;
  }

  // A code the master lacks, or one abolished before the treatment month
  // (its last day of use earlier than the month's first day). `master` names
  // the master (CP932: 診療行為, 医薬品, 特定器材, コメント).
  void CheckRetired(const ClaimRecord& line, std::int32_t abolishedOn, bool held, const std::string& master) {
    if (!settings_.On(FindingKind::RetiredCode)) return;
    if (!held) {
      Add(FindingKind::RetiredCode, line).Note = QUILLET_SJIS("全国の") + master + QUILLET_SJIS("マスタにないコードです");
      return;
    }
    if (!month_ || abolishedOn >= *month_ * 100 + 1) return;
    Add(FindingKind::RetiredCode, line).Note = RetiredNote(master, abolishedOn);
  }

  std::string RetiredNote(const std::string& master, std::int32_t abolishedOn) const {
    return master + QUILLET_SJIS("コードは ") + ShownDate(abolishedOn) + QUILLET_SJIS(" までで廃止されています（診療月 ") +
           SlashedMonth(*month_) + QUILLET_SJIS("）");
  }

  // The comment codes of a line against the comment master: a CO line's, and
  // the comment an SI, IY or TO line continues as (on its continuation row).
  void CheckComments(const ClaimRecord& line) {
    if (!national_.HasComments() || !settings_.On(FindingKind::RetiredCode)) return;
    const std::string_view kind = line.Kind();
    int field = 0;
    if (kind == "CO")
      field = co::CommentCode;
    else if (IsDetailKind(kind))
      field = CommentContinuationField(line);
    if (field == 0) return;
    const std::string_view code = line.Field(field);
    if (code.empty()) return;
    std::int32_t number = 0;
    if (code.size() == 9 && IsPlainDigits(code)) number = *ReadInt(code);
    const NationalCode* comment = number ? national_.FindComment(number) : nullptr;
    std::string note;
    if (!comment)
      note = QUILLET_SJIS("全国のコメントマスタにないコードです");
    else if (month_ && comment->AbolishedOn < *month_ * 100 + 1)
      note = RetiredNote(QUILLET_SJIS("コメント"), comment->AbolishedOn);
    else
      return;
    Finding& f = AddAt(FindingKind::RetiredCode, line, "CO", code,
                       kind == "CO" ? FindingPart::Line : FindingPart::Continuation);
    f.Note = std::move(note);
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

  // The receipt's diseases against the disease master: a disease recorded
  // alone that needs a modifier; a receipt whose every disease the payer pays
  // for in no case. Both are of few diseases, found in their small table.
  void CheckDiseases() {
    if (!national_.HasDiseases() || !settings_.On(FindingKind::DiseaseMaster)) return;
    std::size_t unpaid = 0;
    for (const ClaimRecord* line : receipt_.SY()) {
      const SyLine sy(*line);
      const NationalDisease* disease = national_.FindMarkedDisease(DiseaseNumber(sy.Code()));
      if (!disease) continue;
      if (disease->NotPaid) ++unpaid;
      if (disease->NeedsModifier && !HasModifier(sy.Modifiers()))
        AddDisease(*line).Note = QUILLET_SJIS("部位等の修飾語と組み合わせる傷病名（単独使用禁止区分 01）に修飾語がありません");
    }
    if (unpaid != 0 && unpaid == receipt_.SY().size())
      AddDisease(*receipt_.SY().front()).Note = QUILLET_SJIS("傷病名 ") + std::to_string(unpaid) +
                                                QUILLET_SJIS(" 件のすべてが保険請求外の傷病名です（保険請求外区分 1）");
  }

  // A disease code of seven digits as a number; 0, which no master holds, for any other.
  static std::int32_t DiseaseNumber(std::string_view code) {
    return code.size() == 7 && IsPlainDigits(code) ? *ReadInt(code) : 0;
  }

  // Bit n: a disease of column 21 = n, bit 9: of column 43 = 9. Looked up
  // once, for the first procedure that needs a disease of a kind.
  std::uint32_t DiseaseKinds() {
    if (diseaseKinds_) return *diseaseKinds_;
    std::uint32_t kinds = 0;
    for (const ClaimRecord* line : receipt_.SY())
      if (const NationalDisease* disease = national_.FindDisease(DiseaseNumber(SyLine(*line).Code()))) {
        kinds |= 1u << (disease->SpecificDisease & 31);
        if (disease->IntractableDisease == 9) kinds |= 1u << 9;
      }
    diseaseKinds_ = kinds;
    return kinds;
  }

  // A modifier group the modifier master holds; without that master, any.
  bool HasModifier(std::string_view modifiers) const {
    bool found = false;
    ForEachModifierGroup(modifiers, [&](std::string_view group) {
      if (found || group.size() != 4 || !IsPlainDigits(group)) return;
      found = !national_.HasModifiers() || national_.FindModifier(*ReadInt(group)) != nullptr;
    });
    return found;
  }

  Finding& AddDisease(const ClaimRecord& line) {
    const std::string_view code = SyLine(line).Code();
    Finding& f = AddAt(FindingKind::DiseaseMaster, line, "SY", code, FindingPart::Line);
    f.Name = masters_.FindDiseaseName(code);
    return f;
  }

  void NoteDrugKinds(const NationalDrug& drug) {
    const std::uint8_t n = drug.Narcotic;
    if (n == 1 || n == 2 || n == 3 || n == 5) drugKinds_ |= 1u << 1;
    if (drug.NerveDestroying) drugKinds_ |= 1u << 3;
    if (drug.Biological) drugKinds_ |= 1u << 4;
  }

  // Column 25 of the procedure against column 21 (43 for 難病) of the
  // receipt's diseases: 8 serves both 特定疾患療養管理料 and てんかん指導料.
  void CheckDiseaseRequirement(const ClaimRecord& line, const NationalProcedure& procedure) {
    if (!national_.HasDiseases() || !settings_.On(FindingKind::DiseaseRequirement)) return;
    std::uint32_t wanted = 0;
    const std::string* text = nullptr;
    switch (procedure.DiseaseKind) {
      case 3: wanted = 1u << 3; text = &QUILLET_SJIS("傷病名関連区分 3: 皮膚科特定疾患指導管理料（Ⅰ）の対象の傷病名（特定疾患等対象区分 03）がレセにありません"); break;
      case 4: wanted = 1u << 4; text = &QUILLET_SJIS("傷病名関連区分 4: 皮膚科特定疾患指導管理料（Ⅱ）の対象の傷病名（特定疾患等対象区分 04）がレセにありません"); break;
      case 5: wanted = 1u << 5 | 1u << 8; text = &QUILLET_SJIS("傷病名関連区分 5: 特定疾患療養管理料等の対象の傷病名（特定疾患等対象区分 05・08）がレセにありません"); break;
      case 7: wanted = 1u << 7 | 1u << 8; text = &QUILLET_SJIS("傷病名関連区分 7: てんかん指導料の対象の傷病名（特定疾患等対象区分 07・08）がレセにありません"); break;
      case 9: wanted = 1u << 9; text = &QUILLET_SJIS("傷病名関連区分 9: 難病外来指導管理料の対象の傷病名（難病外来対象区分 09）がレセにありません"); break;
      default: return;  // no kind the disease master names
    }
    if ((DiseaseKinds() & wanted) != 0) return;
    Add(FindingKind::DiseaseRequirement, line).Note = *text;
  }

  // Column 29 of the procedure against the drug master's columns 14, 15, 16
  // of the receipt's drugs.
  void CheckDrugRequirement(const ClaimRecord& line, const NationalProcedure& procedure) {
    if (!national_.HasDrugs() || !settings_.On(FindingKind::DrugRequirement)) return;
    const std::string* text = nullptr;
    switch (procedure.DrugKind) {
      case 1: text = &QUILLET_SJIS("医薬品関連区分 1: 麻薬・毒薬・覚醒剤原料・向精神薬の医薬品（医薬品マスタの麻薬・毒薬・覚醒剤原料・向精神薬 1・2・3・5）がレセにありません"); break;
      case 3: text = &QUILLET_SJIS("医薬品関連区分 3: 神経破壊剤の医薬品（医薬品マスタの神経破壊剤 1）がレセにありません"); break;
      case 4: text = &QUILLET_SJIS("医薬品関連区分 4: 生物学的製剤の医薬品（医薬品マスタの生物学的製剤 1）がレセにありません"); break;
      default: return;
    }
    if ((drugKinds_ & (1u << procedure.DrugKind)) != 0) return;
    Add(FindingKind::DrugRequirement, line).Note = *text;
  }

  // A procedure whose master names a unit (column 8) needs its quantity
  // (field 5); where column 35 is 2 or 3, a quantity at or below 下限値 −
  // きざみ値 (columns 31, 33) is not billed at all (返戻).
  void CheckQuantity(const ClaimRecord& line, const NationalProcedure& procedure) {
    if (!settings_.On(FindingKind::Quantity)) return;
    const std::string_view text = line.Field(billed::Quantity);
    // An empty field is no quantity (ReadCount would read it as 0).
    const std::optional<std::int64_t> quantity = text.empty() ? std::nullopt : ReadCount(text, 8);
    if (procedure.QuantityUnit != 0 && !quantity) {
      Add(FindingKind::Quantity, line).Note =
          QUILLET_SJIS("数量データの要る診療行為（データ規格コード ") + std::to_string(procedure.QuantityUnit) +
          (text.empty() ? QUILLET_SJIS("）に数量がありません") : QUILLET_SJIS("）の数量が数字ではありません"));
      return;
    }
    if ((procedure.StepError != 2 && procedure.StepError != 3) || !quantity) return;
    const std::int64_t lowest = static_cast<std::int64_t>(procedure.StepLower) - procedure.StepSize;
    if (*quantity > lowest) return;
    Add(FindingKind::Quantity, line).Note =
        QUILLET_SJIS("数量 ") + std::to_string(*quantity) + QUILLET_SJIS(" は 下限値 ") +
        std::to_string(procedure.StepLower) + QUILLET_SJIS(" － きざみ値 ") + std::to_string(procedure.StepSize) +
        QUILLET_SJIS(" = ") + std::to_string(lowest) + QUILLET_SJIS(" 以下で、算定できません（上下限エラー処理 ") +
        std::to_string(procedure.StepError) + QUILLET_SJIS("）");
  }

  struct Needing {
    const ClaimRecord* Line;
    const NationalProcedure* Procedure;
  };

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
  std::optional<std::uint32_t> diseaseKinds_;  // DiseaseKinds(), once looked up
  // Bit n: a drug of the kind that column 29 = n of a procedure needs.
  std::uint32_t drugKinds_ = 0;
  std::vector<Needing> needing_;
};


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
