#pragma once
// What the checks find in a receipt. A finding names the line, the part of it
// and the code it concerns, never a row of a window: the window places it
// through the receipt's layout (receipt/receipt_layout.hpp) and paints its
// marks from findings, and the problem list and the check command list them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "check/finding_kinds.hpp"
#include "masters/master_text.hpp"
#include "text/cp932.hpp"

namespace quillet {

// The kind's name ("unknown-code", ...), from the table of kinds.
std::string_view FindingKindName(FindingKind kind);
Severity SeverityOf(FindingKind kind);
// "error", "warning".
std::string_view SeverityName(Severity severity);

// A text a finding carries: its own copy, or a view of a master's row (which
// only a master can hand out, see MasterText). Whole-file checks name a drug
// in most of their findings; a view spares each a copy of the name, and since
// the viewed text is read only when the finding is shown, the check does not
// even touch it. Findings are read while the masters they were judged against
// are loaded.
class FindingText {
 public:
  FindingText() = default;
  // A text of its own is kept to its first kOwnBytes bytes (whole
  // characters): a name of 64 KB on each of a line's findings would hold the
  // file many times over, and no reader shows that much of it.
  static constexpr std::size_t kOwnBytes = 1024;
  FindingText(std::string own)
      : own_(own.size() > kOwnBytes ? std::string(CutChars(own, kOwnBytes)) : std::move(own)) {}
  FindingText(const char* own) : own_(own) {}
  // Views a master's text; empty when there is none.
  FindingText(MasterText viewed) : viewed_(viewed) {}

  std::string_view View() const { return viewed_ ? std::string_view(*viewed_) : std::string_view(own_); }
  operator std::string_view() const { return View(); }
  bool empty() const { return View().empty(); }
  std::size_t size() const { return View().size(); }
  friend bool operator==(const FindingText& a, std::string_view b) { return a.View() == b; }

 private:
  std::string own_;
  MasterText viewed_;  // set: the text is viewed, own_ is empty
};

// The part of its line a finding concerns.
enum class FindingPart : std::uint8_t {
  Line,          // the line as a whole
  Continuation,  // the comment an SI, IY or TO line continues as
  Modifier,      // a modifier group of an SY line (Code holds it)
  Field,         // one field of the line (Finding::Field holds its number)
  PayerTotal,    // the totals of a payer the receipt has no HO or KO line for (Finding::Payer)
};

struct Finding {
  // Made for each of the many findings of a file: only the members below are
  // set, with no zeroing of the whole object first.
  Finding() {}

  FindingKind Kind = FindingKind::UnknownCode;
  std::int64_t Line = 0;  // true 1-based line number in the claim file
  std::string Record;     // the record kind the code stands for: SI, IY, TO, CO, SY, or HO and KO
  std::string Code;       // the code concerned, as written (CP932); the payer number for PointsTotal
  // What the masters call it; empty when they do not know it. A name taken
  // from a master views it: findings are read while the masters they were
  // judged against are loaded.
  FindingText Name;
  FindingPart Part = FindingPart::Line;
  // PayerTotal: the payer (0 the insurance, n the n-th public expense).
  std::int8_t Payer = 0;
  // Part Field: the field's number (for PayerNumber, the field of the HO or
  // KO line that holds the number).
  std::int32_t Field = 0;
  // The drug-disease row behind a NotIndicated or Contraindicated finding:
  // slots 0-9 indicated diseases, 10-12 contraindicated; 0 where none.
  std::array<std::int32_t, 13> DiseaseCodes{};
  // A total held against what it should be (PointsTotal, VisitDays, and a
  // FileTotal of the GO line's count or points): what the line claims, as
  // written, and what its lines add up to.
  bool Compared = false;
  std::string Claimed;
  std::int64_t Computed = 0;
  // What the clerk reads about the finding (CP932, Japanese); empty for the
  // kinds whose row colour says it all.
  std::string Note;
  // DuplicatePatient: the earlier receipt of the patient (1-based position in
  // the file) and its RE line.
  std::int32_t EarlierReceipt = 0;
  std::int64_t EarlierLine = 0;
  // A line of an organ donor's part (TS, or the donor's SY, SI, IY, TO, CO),
  // judged against the donor's diseases.
  bool Donor = false;

  // Gives what a line claims and what its lines add up to.
  bool ComparesTotals() const { return Compared; }
  // Shown in the boxes above the grids: the numbers of an HO or KO line, or the RE line.
  bool OnHeader() const {
    const KindPlace place = KindRow(Kind).Place;
    return place == KindPlace::PayerBox || place == KindPlace::ReBoxes || place == KindPlace::File;
  }
};

}  // namespace quillet
