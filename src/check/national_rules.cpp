#include "check/national_rules.hpp"

#include <algorithm>
#include <string>

#include "check/disease_dates.hpp"
#include "check/receipt_check.hpp"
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
           ShownMonth(*month_) + QUILLET_SJIS("）");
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
  std::optional<std::uint32_t> diseaseKinds_;  // DiseaseKinds(), once looked up
  // Bit n: a drug of the kind that column 29 = n of a procedure needs.
  std::uint32_t drugKinds_ = 0;
  std::vector<Needing> needing_;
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
