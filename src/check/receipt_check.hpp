#pragma once
// The checks of one receipt against the masters. They judge the receipt as a
// whole: a drug is weighed against every coded disease of the receipt,
// wherever its SY line stands.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_settings.hpp"
#include "check/finding.hpp"
#include "check/points_total.hpp"
#include "masters/masters.hpp"
#include "receipt/receipt.hpp"
#include "view/comment_text.hpp"

namespace quillet {

// The room the check of one receipt works in, kept from receipt to receipt so
// that a pass over a file allocates none per receipt. Each thread that checks
// owns its own and hands it to every check it makes.
class CheckScratch {
 private:
  friend class ReceiptChecker;
  std::vector<MasterText> names_;  // per SY line, the master's name if it has one
  std::vector<std::int32_t> diseases_;     // the receipt's coded diseases
};

// Appends the receipt's findings to `out`, in file order (and, within a line,
// in the order found). A DuplicatePatient finding needs the whole file: the
// whole-file check adds it (file_check.hpp).
void CheckReceipt(const Receipt& receipt, const Masters& masters, std::vector<Finding>& out, CheckScratch& scratch,
                  const CheckSettings& settings = DefaultCheckSettings());
inline void CheckReceipt(const Receipt& receipt, const Masters& masters, std::vector<Finding>& out,
                         const CheckSettings& settings = DefaultCheckSettings()) {
  CheckScratch scratch;
  CheckReceipt(receipt, masters, out, scratch, settings);
}
inline std::vector<Finding> CheckReceipt(const Receipt& receipt, const Masters& masters,
                                         const CheckSettings& settings = DefaultCheckSettings()) {
  std::vector<Finding> out;
  CheckReceipt(receipt, masters, out, settings);
  return out;
}

// A comment as the check composed it: of a CO line, or the comment a detail
// line continues as.
struct LineComment {
  std::int64_t Line = 0;      // the line's number in the file
  bool Continuation = false;  // the comment the detail line continues as
  ComposedComment Comment;
};

// Everything the windows show of the judgement of one receipt, computed once.
struct ReceiptJudgement {
  std::vector<Finding> Findings;
  // The receipt's coded diseases: the integer codes of its SY lines that the
  // disease master holds, in line order. The drugs are weighed against these.
  std::vector<std::int32_t> CodedDiseases;
  // Each organ donor part's coded diseases, in the order of Receipt::Donors():
  // the donor's drugs are weighed against these.
  std::vector<std::vector<std::int32_t>> DonorCodedDiseases;
  // Every comment, in file order.
  std::vector<LineComment> Comments;

  // The comment composed for a line (or the one it continues as); null when
  // it has none.
  const ComposedComment* CommentOf(std::int64_t line, bool continuation) const;
  // The finding that the day counts of a line do not add up; null when they do.
  const Finding* DayCountFindingOf(std::int64_t line) const;
  // The coded diseases finding `f` of `receipt` was weighed against: the
  // receipt's, or those of the organ donor part its line stands in.
  const std::vector<std::int32_t>& DiseasesFor(const Receipt& receipt, const Finding& f) const;
};
ReceiptJudgement JudgeReceipt(const Receipt& receipt, const Masters& masters,
                              const CheckSettings& settings = DefaultCheckSettings());

// How a drug stands against a set of diseases, by its drug-disease row (slots
// 0-9 the indicated diseases, 10-12 the contraindicated ones): the first
// disease of `diseases`, in their order, that the row names decides, in the
// slot where the row names it first (a disease named in both counts as
// indicated); a row that names none of them leaves the drug not indicated.
enum class Indication { Indicated, NotIndicated, Contraindicated };
Indication JudgeIndication(const std::array<std::int32_t, 13>& row, std::span<const std::int32_t> diseases);

// Calls `visit` with each modifier code of an SY line's modifier field: four
// bytes each, while a group's first byte lies before the field's last byte (so
// a last group may be short); a field shorter than four bytes holds none.
template <class Visit>
void ForEachModifierGroup(std::string_view modifiers, Visit&& visit) {
  if (modifiers.size() < 4) return;
  for (std::size_t start = 0; start + 1 < modifiers.size(); start += 4) visit(modifiers.substr(start, 4));
}

// The names of the diseases behind a drug's mark, as the click on the row lists
// them: for NotIndicated the indicated diseases (slots 0-9), for
// Contraindicated the contraindicated ones (slots 10-12); codes outside the
// seven-digit range and codes the master lacks are left out.
std::vector<std::string> DiseaseNamesOf(FindingKind kind, const std::array<std::int32_t, 13>& codes,
                                        const DiseaseMaster* diseases);

// True when a detail line's day counts (its day fields, read) add up to its
// count, both read as numbers (an empty count or day is 0; a text that is no
// number never adds up).
bool DayCountsAddUp(const ClaimRecord& detail, const DayFields& days);

}  // namespace quillet
