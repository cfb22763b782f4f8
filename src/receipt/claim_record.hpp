#pragma once
// One record (line) of a claim file as written: its text, its true line number
// and where its commas stand, so that any field can be read without copying.
// Field numbers count the record kind as field 1. No quoting: a comma always
// separates (no trail byte of a CP932 character equals the comma).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Receipt;

// The one cutting of a claim line: the line is scanned once for its commas and
// every field is then a view of the line. The record does not own the text:
// the line must outlive it (a Receipt keeps its lines' texts).
class ClaimRecord {
 public:
  // Nothing zeroed: the kept commas are written by Assign before they are read.
  ClaimRecord() {}
  // A line without its line end, and its 1-based line number in the file.
  ClaimRecord(std::string_view text, std::int64_t lineNumber) { Assign(text, lineNumber); }
  // Cuts another line into the same record.
  void Assign(std::string_view text, std::int64_t lineNumber);

  // Text before the first comma; empty for a line without a comma (which
  // matches no record kind).
  std::string_view Kind() const { return commaCount_ == 0 ? std::string_view() : text_.substr(0, CommaAt(0)); }
  std::int64_t LineNumber() const { return line_; }
  std::string_view Text() const { return text_; }

  // Field n with the last field taken: the text after the last comma counts
  // unless it is empty. An absent field is the empty text.
  std::string_view Field(int n) const {
    // Inline for a field between two kept commas: checks read a dozen fields
    // of every line of a file.
    const auto k = static_cast<std::size_t>(n) - 2;
    if (n >= 2 && k + 1 < kKept && k + 1 < kept_)
      return std::string_view(text_.data() + commas_[k] + 1, commas_[k + 1] - commas_[k] - 1u);
    return FieldBeyondKept(n);
  }
  std::string_view operator[](int n) const { return Field(n); }
  // True when Field(n) exists in that sense.
  bool Has(int n) const;
  // Number of the last field that exists (1 when there is none).
  int Last() const;
  // True when field n is closed by a comma: what readers that leave the last
  // field out see (the header readers).
  bool Closed(int n) const { return n >= 2 && static_cast<std::size_t>(n) <= commaCount_; }
  // Field n when it is closed by a comma, else the empty text.
  std::string_view ClosedField(int n) const { return Closed(n) ? Field(n) : std::string_view(); }

 private:
  friend class Receipt;
  std::string_view FieldBeyondKept(int n) const;
  // Byte offset of comma k (0-based) of the line; k < commaCount_.
  std::size_t CommaAt(std::size_t k) const;
  // Where the first commas stand, for lines shorter than 64 KB: the fields a
  // reader asks for are found without a scan. Further commas (the day fields
  // of a long detail line) are found from the last one kept.
  static constexpr std::size_t kKept = 52;

  std::string_view text_;
  std::int64_t line_ = 0;
  std::uint32_t commaCount_ = 0;
  std::uint16_t kept_ = 0;  // commas_ filled
  std::uint16_t commas_[kKept];
};

// A comment code as claim lines carry it: nine bytes beginning with "8".
inline bool IsCommentCode(std::string_view field) { return field.size() == 9 && field[0] == '8'; }

// Field numbers of each record kind, named by what they hold; field 1 is the
// kind. A namespace per kind, so that a reader names the kind it reads.
// IR: the file's header, the medical institution and the claim.
namespace ir {
inline constexpr int Payer = 2, Prefecture = 3, ScoreTable = 4, Institution = 5, InstitutionName = 7, ClaimMonth = 8,
                     Volume = 9;
}  // namespace ir
// GO: the closing record, the file's totals.
namespace go {
inline constexpr int Count = 2, Points = 3, Volume = 4;
}  // namespace go
namespace re {
inline constexpr int ReceiptNumber = 2, ReceiptType = 3, TreatmentMonth = 4, PatientName = 5, Sex = 6, BirthDate = 7,
                     BenefitRatio = 8, SpecialNotes = 12, ChartNumber = 14;
}  // namespace re
// HO: the insurance.
namespace ho {
inline constexpr int PayerNumber = 2, InsuredSymbol = 3, InsuredNumber = 4, ActualDays = 5, TotalPoints = 6,
                     Copayment = 12;
}  // namespace ho
// KO: a public expense.
namespace ko {
inline constexpr int PayerNumber = 2, RecipientNumber = 3, ActualDays = 5, TotalPoints = 6, PublicCopayment = 7;
}  // namespace ko
// The fields an HO and a KO line hold alike, for readers that take either.
namespace payer_line {
inline constexpr int PayerNumber = 2, ActualDays = 5, TotalPoints = 6;
static_assert(PayerNumber == ho::PayerNumber && PayerNumber == ko::PayerNumber);
static_assert(ActualDays == ho::ActualDays && ActualDays == ko::ActualDays);
static_assert(TotalPoints == ho::TotalPoints && TotalPoints == ko::TotalPoints);
}  // namespace payer_line
namespace sy {
inline constexpr int DiseaseCode = 2, StartDate = 3, Outcome = 4, Modifiers = 5, DiseaseText = 6, MainDisease = 7,
                     DiseaseComment = 8;
}  // namespace sy
// SI, IY and TO: the lines that bill. Their day fields follow later, where
// FirstDayField (receipt.hpp) says.
namespace billed {
inline constexpr int Category = 2, Payer = 3, ItemCode = 4, Quantity = 5, Points = 6, Count = 7;
}  // namespace billed
// What a TO line holds after the billed fields (on an SI or IY line, fields 8
// and 9 may hold a comment code instead).
namespace to {
inline constexpr int Unit = 8, UnitPrice = 9, MaterialName = 10, ProductName = 11;
}  // namespace to
namespace co {
inline constexpr int Category = 2, Payer = 3, CommentCode = 4, CommentData = 5;
// A CO line carries a treatment category on to the billed lines after it, in the same field.
static_assert(Category == billed::Category && Payer == billed::Payer);
}  // namespace co
// The organ donor's part of a transplant recipient's receipt: TI the donor's
// medical institution, TR the donor's receipt, TS what the donor's lines claim.
namespace ti {
inline constexpr int OrganKind = 2, InstitutionName = 8;
}  // namespace ti
namespace tr {
inline constexpr int ReceiptType = 3;
}  // namespace tr
namespace ts {
inline constexpr int ActualDays = 2, TotalPoints = 3;
}  // namespace ts

}  // namespace quillet
