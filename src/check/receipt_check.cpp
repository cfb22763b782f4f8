#include "check/receipt_check.hpp"

#include <algorithm>

#include "check/payer_lines.hpp"
#include "check/disease_dates.hpp"
#include "check/payer_numbers.hpp"
#include "check/points_total.hpp"
#include "text/number.hpp"
#include "view/comment_text.hpp"

namespace quillet {
namespace {

class ReceiptChecker {
 public:
  ReceiptChecker(const Receipt& receipt, const Masters& masters, const CheckSettings& settings,
                 std::vector<Finding>& out, std::vector<CommentRowText>* comments = nullptr)
      : receipt_(receipt), masters_(masters), settings_(settings), dates_(receipt.RE(), settings), out_(out),
        comments_(comments) {
    // Each disease is looked up once: for its row and for the drugs. The
    // lists are the thread's own, kept from receipt to receipt.
    names_.clear();
    diseases_.clear();
    // The master lookups of the receipt are cache misses in a real-size
    // master: started together, they overlap instead of following each other.
    if (masters.Diseases)
      for (const ClaimRecord* sy : receipt.SY()) masters.Diseases->PrefetchDisease(sy->Field(field::DiseaseCode));
    if (masters.Drugs)
      for (const ClaimRecord* d : receipt.Details()) masters.Drugs->Prefetch(d->Field(field::ItemCode));
    for (const ClaimRecord* sy : receipt.SY()) {
      const std::string* name = sy->Has(field::DiseaseCode) ? masters.FindDisease(sy->Field(field::DiseaseCode)) : nullptr;
      names_.push_back(name);
      // A master code that is no number can stand in no drug-disease row.
      if (name)
        if (const std::optional<std::int32_t> code = ReadInt(sy->Field(field::DiseaseCode))) diseases_.push_back(*code);
    }
    // A donor's drugs are judged against the donor's diseases only.
    for (const DonorPart& part : receipt.Donors()) {
      std::vector<std::int32_t>& coded = donorDiseases_.emplace_back();
      for (const ClaimRecord* sy : part.SY) {
        const std::string_view code = sy->Field(field::DiseaseCode);
        if (!sy->Has(field::DiseaseCode)) continue;
        if (const std::optional<std::int32_t> number = ReadInt(code); number && masters.FindDisease(code))
          coded.push_back(*number);
      }
    }
  }

  std::vector<std::int32_t> Diseases() const { return diseases_; }
  std::vector<std::vector<std::int32_t>> TakeDonorDiseases() { return std::move(donorDiseases_); }

  void Run() {
    std::int32_t diseaseRow = 1;
    std::int32_t detailRow = 1;
    const std::size_t first = out_.size();
    const bool payerNumbers = settings_.On(FindingKind::PayerNumber);
    int totalsRow = 2;  // of the next KO line
    PayerPoints points;
    const DonorPart* donor = nullptr;  // the donor part being walked
    PayerPoints donorPoints;
    std::int32_t headingRow = 0;
    auto endDonorPart = [&] {
      if (donor) CompareDonorTotals(*donor, donorPoints, headingRow, settings_.On(FindingKind::VisitDays), out_);
    };
    for (const ClaimRecord& line : receipt_.Lines()) {
      const std::string_view kind = line.Kind();
      if (const DonorPart* part = receipt_.DonorPartOf(line)) {
        if (part != donor) {
          endDonorPart();
          donor = part;
          donorPoints = PayerPoints();
          headingRow = detailRow++;
          donorDiseasesInUse_ = &donorDiseases_[static_cast<std::size_t>(part - receipt_.Donors().data())];
          donor_ = true;
        }
        if (kind == "SY") {
          const bool coded = line.Has(field::DiseaseCode);
          CheckDisease(line, coded ? masters_.FindDisease(line.Field(field::DiseaseCode)) : nullptr, detailRow++);
        } else {
          CheckBilledLine(line, donorPoints, detailRow);
        }
        continue;
      }
      if (kind == "RE") {
        dates_.CheckBirth(line, out_);
      } else if (kind == "HO") {
        if (payerNumbers) CheckPayerNumbers(line, 1, out_);
      } else if (kind == "KO") {
        if (payerNumbers) CheckPayerNumbers(line, totalsRow, out_);
        ++totalsRow;
      } else if (kind == "SY") {
        CheckDisease(line, names_[static_cast<std::size_t>(diseaseRow - 1)], diseaseRow);
        ++diseaseRow;
      } else {
        CheckBilledLine(line, points, detailRow);
      }
    }
    endDonorPart();
    donor_ = false;
    // The totals are known only at the end; their HO and KO lines stand
    // before the lines, so they are put in file order.
    ComparePointsTotals(receipt_, points, out_);
    if (settings_.On(FindingKind::VisitDays)) CompareVisitDays(receipt_, points, out_);
    ComparePayerLines(receipt_, out_);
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
               std::int32_t row) {
    Finding& f = out_.emplace_back();
    f.Kind = kind;
    f.Line = line.LineNumber();
    f.Record.assign(record);
    f.Code.assign(code);
    f.Row = row;
    f.Donor = donor_;
    return f;
  }

  // An SI, IY, TO or CO line (others are left alone): billed to `points`, and
  // checked on its row and the row of the comment it continues as.
  void CheckBilledLine(const ClaimRecord& line, PayerPoints& points, std::int32_t& detailRow) {
    const std::string_view kind = line.Kind();
    if (kind == "CO") {
      points.AddComment(line);
      CheckComment(line, line.Field(field::CommentCode), line.Field(field::CommentData), detailRow++);
    } else if (IsDetailKind(kind)) {
      // The day fields are walked once, for the days billed and the day counts.
      const DayFields days = ReadDayFields(line);
      points.AddDetail(line, days);
      CheckDetail(line, days, detailRow++);
      if (const int at = CommentContinuationField(line); at != 0)
        CheckComment(line, line.Field(at), line.Field(at + 1), detailRow++);
    }
  }

  // An SY line: its codes are known or not. A donor's disease stands on a row
  // of the detail grid, and its dates are the donor's, not judged against the
  // recipient's birth and month.
  void CheckDisease(const ClaimRecord& line, const std::string* name, std::int32_t row) {
    if (line.Has(field::DiseaseCode)) {
      const std::string_view code = line.Field(field::DiseaseCode);
      if (!name) Add(FindingKind::UnknownDisease, line, "SY", code, row).Name = std::string(line.Field(field::DiseaseText));
    }
    if (!donor_) dates_.CheckDisease(line, name, row, out_);
    ForEachModifierGroup(line.Field(field::Modifiers), [&](std::string_view group) {
      if (masters_.FindModifier(group)) return;
      Add(FindingKind::UnknownDisease, line, "SY", group, row).Name =
          name ? FindingText::Viewing(*name) : FindingText(std::string(line.Field(field::DiseaseText)));
    });
  }

  void CheckDetail(const ClaimRecord& line, const DayFields& days, std::int32_t row) {
    const std::string_view kind = line.Kind();
    const std::string_view code = line.Field(field::ItemCode);
    const DrugEntry* drug = nullptr;
    if (line.Has(field::ItemCode)) {
      drug = masters_.FindDrug(code);
      if (!drug)
        Add(FindingKind::UnknownCode, line, kind, code, row);
      else if (kind == "IY")
        CheckIndication(line, *drug, row);
    }
    if (!DayCountsAddUp(line, days))
      Add(FindingKind::DayCount, line, kind, code, row).Name =
          drug ? FindingText::Viewing(drug->Name) : FindingText();
  }

  void CheckIndication(const ClaimRecord& line, const DrugEntry& drug, std::int32_t row) {
    // The line's code has the drug's code's bytes (the lookup matched them):
    // the drug's row is not read here, only when a finding shows its name.
    const DrugDiseaseEntry* entry =
        masters_.Indications ? masters_.Indications->FindDrugDiseaseByCode(line.Field(field::ItemCode)) : nullptr;
    if (!entry) return;
    auto flag = [&](FindingKind kind) {
      Finding& f = Add(kind, line, "IY", line.Field(field::ItemCode), row);
      f.Name = FindingText::Viewing(drug.Name);
      f.DiseaseCodes = entry->DiseaseCodes;
    };
    switch (JudgeIndication(entry->DiseaseCodes, donor_ ? *donorDiseasesInUse_ : diseases_)) {
      case Indication::Indicated: break;
      case Indication::NotIndicated: flag(FindingKind::NotIndicated); break;
      case Indication::Contraindicated: flag(FindingKind::Contraindicated); break;
    }
  }

  // A comment row: a CO line, or the comment a detail line continues as. The
  // row is composed as the window composes it, which also finds body-site
  // codes the master lacks.
  void CheckComment(const ClaimRecord& line, std::string_view code, std::string_view data, std::int32_t row) {
    const ModifierLookup findModifier = [this](std::string_view c) { return masters_.FindModifier(c); };
    ComposedComment composed = ComposeCommentRow(masters_.Comments, code, data, findModifier);
    // Kept for the window, which shows the row as composed here.
    const ComposedComment& kept = comments_ ? comments_->emplace_back(CommentRowText{row, std::move(composed)}).Comment
                                            : composed;
    if (!kept.Uncoded) return;
    // What the uncoded-items list names first: the comment code, or the text
    // data of a body-site comment.
    const std::string listed = kept.UncodedCodes.empty() ? std::string() : kept.UncodedCodes.front();
    Finding& f = Add(FindingKind::UnknownCode, line, "CO", listed, row);
    if (listed != code) f.Name = kept.Text;
  }

  const Receipt& receipt_;
  const Masters& masters_;
  const CheckSettings& settings_;
  DiseaseDates dates_;
  std::vector<Finding>& out_;
  std::vector<CommentRowText>* comments_;
  // Per SY line, the master's name or null; the receipt's coded diseases.
  static thread_local std::vector<const std::string*> names_;
  static thread_local std::vector<std::int32_t> diseases_;
  std::vector<std::vector<std::int32_t>> donorDiseases_;  // each donor part's coded diseases
  const std::vector<std::int32_t>* donorDiseasesInUse_ = nullptr;  // the donor part's, while walking one
  bool donor_ = false;  // walking a donor part: findings stand on detail rows
};

thread_local std::vector<const std::string*> ReceiptChecker::names_;
thread_local std::vector<std::int32_t> ReceiptChecker::diseases_;

}  // namespace

void CheckReceipt(const Receipt& receipt, const Masters& masters, std::vector<Finding>& out,
                  const CheckSettings& settings) {
  ReceiptChecker(receipt, masters, settings, out).Run();
}

ReceiptJudgement JudgeReceipt(const Receipt& receipt, const Masters& masters, const CheckSettings& settings) {
  ReceiptJudgement judgement;
  ReceiptChecker checker(receipt, masters, settings, judgement.Findings, &judgement.Comments);
  checker.Run();
  judgement.CodedDiseases = checker.Diseases();
  judgement.DonorCodedDiseases = checker.TakeDonorDiseases();
  return judgement;
}

const ComposedComment* ReceiptJudgement::CommentOfRow(std::int32_t row) const {
  const auto it = std::lower_bound(Comments.begin(), Comments.end(), row,
                                   [](const CommentRowText& c, std::int32_t r) { return c.Row < r; });
  return it != Comments.end() && it->Row == row ? &it->Comment : nullptr;
}

const Finding* ReceiptJudgement::DayCountFindingOn(std::int32_t row) const {
  const auto it = std::find_if(Findings.begin(), Findings.end(),
                               [row](const Finding& f) { return f.Kind == FindingKind::DayCount && f.Row == row; });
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
  const std::optional<std::int64_t> count = ReadCount(detail.Field(field::Count), 12);
  if (!count) return false;
  if (!days.Present) return *count == 0;
  return days.Numbers && days.Sum == *count;
}

}  // namespace quillet
