#pragma once
// Typed views of the records the checks read by name: each view offers its own
// kind's fields only, so a reader handed an SY line cannot ask it for a payer
// number. A view is made from a record of its kind (the caller has looked at
// Kind() or taken the record from the receipt's list of that kind) and views
// it: the record must outlive the view.
#include <cstdint>
#include <string_view>

#include "receipt/claim_record.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// What every view has: its record, its line and its kind.
class RecordView {
 public:
  explicit RecordView(const ClaimRecord& record) : r_(&record) {}
  const ClaimRecord& Record() const { return *r_; }
  std::int64_t LineNumber() const { return r_->LineNumber(); }
  std::string_view Kind() const { return r_->Kind(); }

 protected:
  std::string_view At(int n) const { return r_->Field(n); }
  const ClaimRecord* r_;
};

// RE: the receipt's own line.
class ReLine : public RecordView {
 public:
  using RecordView::RecordView;
  std::string_view ReceiptNumber() const { return At(re::ReceiptNumber); }
  std::string_view ReceiptType() const { return At(re::ReceiptType); }
  std::string_view TreatmentMonth() const { return At(re::TreatmentMonth); }
  std::string_view PatientName() const { return At(re::PatientName); }
  std::string_view BirthDate() const { return At(re::BirthDate); }
  std::string_view ChartNumber() const { return At(re::ChartNumber); }
};

// HO or KO: a payer's line, read alike where a reader takes either.
class PayerLine : public RecordView {
 public:
  using RecordView::RecordView;
  std::string_view PayerNumber() const { return At(payer_line::PayerNumber); }
  std::string_view ActualDays() const { return At(payer_line::ActualDays); }
  std::string_view TotalPoints() const { return At(payer_line::TotalPoints); }
};

// HO: the insurance's line, which names the insured person's card too.
class HoLine : public PayerLine {
 public:
  using PayerLine::PayerLine;
  std::string_view InsuredSymbol() const { return At(ho::InsuredSymbol); }
  std::string_view InsuredNumber() const { return At(ho::InsuredNumber); }
};

// KO: a public expense's line, which names its recipient too.
class KoLine : public PayerLine {
 public:
  using PayerLine::PayerLine;
  std::string_view RecipientNumber() const { return At(ko::RecipientNumber); }
};

// SY: a disease.
class SyLine : public RecordView {
 public:
  using RecordView::RecordView;
  // The code field is there (it may still be empty).
  bool HasCode() const { return r_->Has(sy::DiseaseCode); }
  std::string_view Code() const { return At(sy::DiseaseCode); }
  std::string_view StartDate() const { return At(sy::StartDate); }
  std::string_view Outcome() const { return At(sy::Outcome); }
  std::string_view Modifiers() const { return At(sy::Modifiers); }
  std::string_view Text() const { return At(sy::DiseaseText); }  // the uncoded disease's own text
};

// SI, IY or TO: a line that bills.
class BilledLine : public RecordView {
 public:
  using RecordView::RecordView;
  std::string_view Category() const { return At(billed::Category); }
  std::string_view Payer() const { return At(billed::Payer); }  // the burden category
  bool HasItemCode() const { return r_->Has(billed::ItemCode); }
  std::string_view ItemCode() const { return At(billed::ItemCode); }
  std::string_view Points() const { return At(billed::Points); }
  std::string_view Count() const { return At(billed::Count); }
  // True when the line reaches its day 1 field.
  bool HasDays() const { return r_->Has(FirstDayField(*r_)); }
  // Day d's field as written, d from 1 to kMonthDays.
  std::string_view Day(int d) const { return At(FirstDayField(*r_) + d - 1); }
  DayTexts Days() const { return DayTextsOf(*r_); }
};

}  // namespace quillet
