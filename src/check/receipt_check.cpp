#include "check/receipt_check.hpp"

#include <algorithm>

#include "check/payer_lines.hpp"
#include "check/disease_dates.hpp"
#include "check/first_visit.hpp"
#include "check/national_rules.hpp"
#include "check/payer_numbers.hpp"
#include "check/point_table_rules.hpp"
#include "check/points_total.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/comment_text.hpp"

namespace quillet {

class ReceiptChecker {
 public:
  ReceiptChecker(const Receipt& receipt, const Masters& masters, const CheckSettings& settings,
                 std::vector<Finding>& out, CheckScratch& scratch, std::vector<LineComment>* comments = nullptr)
      : receipt_(receipt), masters_(masters), settings_(settings), dates_(ReLine(receipt.RE()), settings), out_(out),
        comments_(comments), names_(scratch.names_), diseases_(scratch.diseases_) {
    // Each disease is looked up once: for its line and for the drugs. The
    // lists are the caller's, kept from receipt to receipt.
    names_.clear();
    diseases_.clear();
    // The master lookups of the receipt are cache misses in a real-size
    // master: started together, they overlap instead of following each other.
    if (masters.Diseases)
      for (const ClaimRecord* line : receipt.SY()) masters.Diseases->PrefetchDisease(SyLine(*line).Code());
    if (masters.Drugs)  // CO lines among them: a comment code is looked up in vain
      for (const ClaimRecord* line : receipt.Details()) masters.Drugs->Prefetch(BilledLine(*line).ItemCode());
    for (const ClaimRecord* line : receipt.SY()) {
      const SyLine disease(*line);
      const MasterText name = disease.HasCode() ? masters.FindDiseaseName(disease.Code()) : MasterText();
      names_.push_back(name);
      // A master code that is no number can stand in no drug-disease row.
      if (name)
        if (const std::optional<std::int32_t> code = ReadInt(disease.Code())) diseases_.push_back(*code);
    }
    // A donor's drugs are judged against the donor's diseases only.
    for (const DonorPart& part : receipt.Donors()) {
      std::vector<std::int32_t>& coded = donorDiseases_.emplace_back();
      for (const ClaimRecord* line : part.SY) {
        const SyLine disease(*line);
        const std::string_view code = disease.Code();
        if (!disease.HasCode()) continue;
        if (const std::optional<std::int32_t> number = ReadInt(code); number && masters.FindDisease(code))
          coded.push_back(*number);
      }
    }
  }

  std::vector<std::int32_t> Diseases() const { return diseases_; }
  std::vector<std::vector<std::int32_t>> TakeDonorDiseases() { return std::move(donorDiseases_); }

  void Run() {
    std::size_t diseaseAt = 0;  // of the receipt's SY lines
    const std::size_t first = out_.size();
    const bool payerNumbers = settings_.On(FindingKind::PayerNumber);
    PayerPoints points;
    const DonorPart* donor = nullptr;  // the donor part being walked
    PayerPoints donorPoints;
    auto endDonorPart = [&] {
      if (donor) CompareDonorTotals(*donor, donorPoints, settings_.On(FindingKind::VisitDays), out_);
    };
    for (const ClaimRecord& line : receipt_.Lines()) {
      const std::string_view kind = line.Kind();
      if (const DonorPart* part = receipt_.DonorPartOf(line)) {
        if (part != donor) {
          endDonorPart();
          donor = part;
          donorPoints = PayerPoints();
          donorDiseasesInUse_ = &donorDiseases_[static_cast<std::size_t>(part - receipt_.Donors().data())];
          donor_ = true;
        }
        if (kind == "SY") {
          const SyLine disease(line);
          CheckDisease(disease, disease.HasCode() ? masters_.FindDiseaseName(disease.Code()) : MasterText());
        } else {
          CheckBilledLine(line, donorPoints);
        }
        continue;
      }
      if (kind == "RE") {
        dates_.CheckBirth(ReLine(line), out_);
      } else if (kind == "HO" || kind == "KO") {
        if (payerNumbers) CheckPayerNumbers(line, out_);
        CheckInsuredNumbers(line, out_);
      } else if (kind == "SY") {
        CheckDisease(SyLine(line), names_[diseaseAt++]);
      } else {
        CheckBilledLine(line, points);
      }
    }
    endDonorPart();
    donor_ = false;
    // The totals are known only at the end; their HO and KO lines stand
    // before the lines, so they are put in file order.
    // A DPC receipt bills its bundle on its DPC records, its days by the
    // stay: its lines add up to neither, and its totals are not checked here.
    if (!receipt_.Dpc()) {
      ComparePointsTotals(receipt_, points, out_);
      if (settings_.On(FindingKind::VisitDays)) CompareVisitDays(receipt_, points, out_);
    }
    // In a returned file a repeated HO or KO may be the payer's: no
    // payer-line is judged there.
    if (!receipt_.Returned()) ComparePayerLines(receipt_, out_);
    CheckHasDisease();
    if (settings_.National) CheckNationalRules(receipt_, *settings_.National, masters_, settings_, out_);
    // With earlier months read, the count limits longer than a month add the
    // patient's counts of them (looked up only for a receipt that bills such a code).
    if (settings_.ElectronicPointTable && settings_.Earlier)
      CheckPointTableRules(receipt_, settings_.ElectronicPointTable.get(), settings_.National.get(), masters_, settings_,
                           out_, *settings_.Earlier);
    else if (settings_.ElectronicPointTable || settings_.National)
      CheckPointTableRules(receipt_, settings_.ElectronicPointTable.get(), settings_.National.get(), masters_, settings_,
                           out_);
    if (settings_.Earlier && settings_.On(FindingKind::FirstVisit))
      CheckFirstVisit(receipt_, *settings_.Earlier, masters_, settings_.National.get(), out_);
    SortByLine(first);
  }

 private:
  // Puts the findings from `first` on in line order, those of one line in the
  // order found. A receipt has a handful, nearly in order: an insertion sort
  // moves the few out of place and needs no buffer.
  void SortByLine(std::size_t first) {
    for (std::size_t i = first + 1; i < out_.size(); ++i) {
      if (out_[i - 1].Line <= out_[i].Line) continue;
      Finding moving = std::move(out_[i]);
      std::size_t j = i;
      for (; j > first && out_[j - 1].Line > moving.Line; --j) out_[j] = std::move(out_[j - 1]);
      out_[j] = std::move(moving);
    }
  }

  Finding& Add(FindingKind kind, const ClaimRecord& line, std::string_view record, std::string_view code,
               FindingPart part = FindingPart::Line) {
    Finding& f = out_.emplace_back();
    f.Kind = kind;
    f.Line = line.LineNumber();
    f.Record.assign(record);
    f.Code.assign(code);
    f.Part = part;
    f.Donor = donor_;
    return f;
  }

  // A receipt needs a disease: an SY line of the recipient's, coded or not (a
  // donor's SY lines are the donor's). Told on the RE line.
  void CheckHasDisease() {
    if (!receipt_.SY().empty()) return;
    const ClaimRecord& re = receipt_.RE();
    Finding& f = Add(FindingKind::NoDisease, re, "RE", re.Field(re::ChartNumber));
    f.Name = std::string(re.Field(re::PatientName));
    f.Note = ToSjis("傷病名がありません（SYレコードなし）");
  }

  // An SI, IY, TO or CO line (others are left alone): billed to `points`, and
  // checked, and the comment it continues as with it.
  void CheckBilledLine(const ClaimRecord& line, PayerPoints& points) {
    const std::string_view kind = line.Kind();
    if (kind == "CO") {
      points.AddComment(line);
      CheckComment(line, line.Field(co::CommentCode), line.Field(co::CommentData), false);
    } else if (IsDetailKind(kind)) {
      // The day fields are walked once, for the days billed and the day counts.
      const DayFields days = ReadDayFields(line);
      points.AddDetail(line, days);
      CheckDetail(line, days);
      if (const int at = CommentContinuationField(line); at != 0)
        CheckComment(line, line.Field(at), line.Field(at + 1), true);
    }
  }

  // An SY line: its codes are known or not. A donor's dates are the donor's,
  // not judged against the recipient's birth and month.
  void CheckDisease(SyLine line, MasterText name) {
    if (line.HasCode() && !name && masters_.Diseases)
      Add(FindingKind::UnknownDisease, line.Record(), "SY", line.Code()).Name = std::string(line.Text());
    if (!donor_) dates_.CheckDisease(line, name, out_);
    ForEachModifierGroup(line.Modifiers(), [&](std::string_view group) {
      if (!masters_.Diseases || masters_.FindModifier(group)) return;
      Add(FindingKind::UnknownDisease, line.Record(), "SY", group, FindingPart::Modifier).Name =
          name ? FindingText(name) : FindingText(std::string(line.Text()));
    });
  }

  void CheckDetail(const ClaimRecord& line, const DayFields& days) {
    const std::string_view kind = line.Kind();
    const BilledLine billing(line);
    const std::string_view code = billing.ItemCode();
    const DrugEntry* drug = nullptr;
    if (billing.HasItemCode()) {
      drug = masters_.FindDrug(code);
      if (!drug) {
        if (masters_.Drugs) Add(FindingKind::UnknownCode, line, kind, code);
      } else if (kind == "IY") {
        CheckIndication(line, *drug);
      }
    }
    if (!DayCountsAddUp(line, days))
      Add(FindingKind::DayCount, line, kind, code).Name =
          drug ? FindingText(masters_.DrugName(*drug)) : FindingText();
  }

  void CheckIndication(const ClaimRecord& line, const DrugEntry& drug) {
    // The line's code has the drug's code's bytes (the lookup matched them):
    // the drug's row is not read here, only when a finding shows its name.
    const DrugDiseaseEntry* entry =
        masters_.Indications ? masters_.Indications->FindDrugDiseaseByCode(BilledLine(line).ItemCode()) : nullptr;
    // The receipt's coded diseases are those the disease master knows: without
    // it every drug would seem to have no indicated disease.
    if (!entry || !masters_.Diseases) return;
    auto flag = [&](FindingKind kind) {
      Finding& f = Add(kind, line, "IY", BilledLine(line).ItemCode());
      f.Name = masters_.DrugName(drug);
      f.DiseaseCodes = entry->DiseaseCodes;
    };
    switch (JudgeIndication(entry->DiseaseCodes, donor_ ? *donorDiseasesInUse_ : diseases_)) {
      case Indication::Indicated: break;
      case Indication::NotIndicated: flag(FindingKind::NotIndicated); break;
      case Indication::Contraindicated: flag(FindingKind::Contraindicated); break;
    }
  }

  // A comment: a CO line, or the comment a detail line continues as. It is
  // composed as the window shows it, which also finds body-site codes the
  // master lacks.
  void CheckComment(const ClaimRecord& line, std::string_view code, std::string_view data, bool continuation) {
    const ModifierLookup findModifier = [this](std::string_view c) { return masters_.FindModifier(c); };
    ComposedComment composed = ComposeCommentRow(masters_.Comments, code, data, findModifier);
    // Kept for the window, which shows the comment as composed here.
    const ComposedComment& kept =
        comments_ ? comments_->emplace_back(LineComment{line.LineNumber(), continuation, std::move(composed)}).Comment
                  : composed;
    if (!kept.Uncoded) return;
    // A code the comment master lacks needs that master to be called so; a
    // body-site code the disease master lacks needs that one.
    const bool codeLacking = !kept.UncodedCodes.empty() && kept.UncodedCodes.front() == code && code != "890000001";
    if (codeLacking ? !masters_.Comments : !masters_.Diseases) return;
    // What the uncoded-items list names first: the comment code, or the text
    // data of a body-site comment.
    const std::string listed = kept.UncodedCodes.empty() ? std::string() : kept.UncodedCodes.front();
    Finding& f = Add(FindingKind::UnknownCode, line, "CO", listed,
                     continuation ? FindingPart::Continuation : FindingPart::Line);
    if (listed != code) f.Name = kept.Text;
  }

  const Receipt& receipt_;
  const Masters& masters_;
  const CheckSettings& settings_;
  DiseaseDates dates_;
  std::vector<Finding>& out_;
  std::vector<LineComment>* comments_;
  // Per SY line, the master's name or null; the receipt's coded diseases.
  std::vector<MasterText>& names_;
  std::vector<std::int32_t>& diseases_;
  std::vector<std::vector<std::int32_t>> donorDiseases_;  // each donor part's coded diseases
  const std::vector<std::int32_t>* donorDiseasesInUse_ = nullptr;  // the donor part's, while walking one
  bool donor_ = false;  // walking a donor part
};

void CheckReceipt(const Receipt& receipt, const Masters& masters, std::vector<Finding>& out, CheckScratch& scratch,
                  const CheckSettings& settings) {
  ReceiptChecker(receipt, masters, settings, out, scratch).Run();
}

ReceiptJudgement JudgeReceipt(const Receipt& receipt, const Masters& masters, const CheckSettings& settings) {
  ReceiptJudgement judgement;
  CheckScratch scratch;
  ReceiptChecker checker(receipt, masters, settings, judgement.Findings, scratch, &judgement.Comments);
  checker.Run();
  judgement.CodedDiseases = checker.Diseases();
  judgement.DonorCodedDiseases = checker.TakeDonorDiseases();
  return judgement;
}

const ComposedComment* ReceiptJudgement::CommentOf(std::int64_t line, bool continuation) const {
  // In file order, a line's own comment before the one it continues as.
  const auto key = [](std::int64_t l, bool c) { return 2 * l + (c ? 1 : 0); };
  const auto it = std::lower_bound(Comments.begin(), Comments.end(), key(line, continuation),
                                   [&](const LineComment& c, std::int64_t k) { return key(c.Line, c.Continuation) < k; });
  return it != Comments.end() && it->Line == line && it->Continuation == continuation ? &it->Comment : nullptr;
}

const std::vector<std::int32_t>& ReceiptJudgement::DiseasesFor(const Receipt& receipt, const Finding& f) const {
  if (!f.Donor) return CodedDiseases;
  // The donor part the finding's line stands in.
  const std::span<const ClaimRecord> lines = receipt.Lines();
  const auto at = std::lower_bound(lines.begin(), lines.end(), f.Line,
                                   [](const ClaimRecord& r, std::int64_t line) { return r.LineNumber() < line; });
  const DonorPart* part = at != lines.end() ? receipt.DonorPartOf(*at) : nullptr;
  const auto n = part ? static_cast<std::size_t>(part - receipt.Donors().data()) : 0;
  static const std::vector<std::int32_t> none;
  return part && n < DonorCodedDiseases.size() ? DonorCodedDiseases[n] : none;
}

const Finding* ReceiptJudgement::DayCountFindingOf(std::int64_t line) const {
  const auto it = std::find_if(Findings.begin(), Findings.end(),
                               [line](const Finding& f) { return f.Kind == FindingKind::DayCount && f.Line == line; });
  return it != Findings.end() ? &*it : nullptr;
}

Indication JudgeIndication(const std::array<std::int32_t, 13>& row, std::span<const std::int32_t> diseases) {
  for (const std::int32_t d : diseases) {
    for (std::size_t s = 0; s < row.size(); ++s) {
      if (row[s] != d) continue;
      return s >= 10 ? Indication::Contraindicated : Indication::Indicated;
    }
  }
  return Indication::NotIndicated;
}

std::vector<std::string> DiseaseNamesOf(FindingKind kind, const std::array<std::int32_t, 13>& codes,
                                        const DiseaseMaster* diseases) {
  std::vector<std::string> names;
  if (!diseases || (kind != FindingKind::NotIndicated && kind != FindingKind::Contraindicated)) return names;
  const std::size_t first = kind == FindingKind::Contraindicated ? 10 : 0;
  const std::size_t last = kind == FindingKind::Contraindicated ? 12 : 9;
  for (std::size_t s = first; s <= last; ++s) {
    const std::int32_t c = codes[s];
    if (!IsDiseaseCode(c)) continue;
    if (const std::string* name = diseases->FindDiseaseByCode(DiseaseCodeText(c))) names.push_back(*name);
  }
  return names;
}

bool DayCountsAddUp(const ClaimRecord& detail, const DayFields& days) {
  const std::optional<std::int64_t> count = ReadCount(BilledLine(detail).Count(), 12);
  if (!count) return false;
  if (!days.Present) return *count == 0;
  return days.Numbers && days.Sum == *count;
}

}  // namespace quillet
