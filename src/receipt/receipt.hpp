#pragma once
// One receipt as the claim file holds it: the RE line and every line after it
// up to the next RE line, each kept whole with its true line number, and the
// records sorted by kind. Nothing of a window in it: the window renders it, the
// checks judge it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "receipt/claim_record.hpp"

namespace quillet {

// Where a detail line continues as a comment line: the number of the field
// (5, 8 or 9) that holds a comment code, or 0.
int CommentContinuationField(const ClaimRecord& detail);
// True for SI, IY and TO.
bool IsDetailKind(std::string_view kind);

// The days of the month an SI, IY or TO line counts, one field each.
inline constexpr int kMonthDays = 31;
// The field of day 1 of an SI, IY or TO line (the other days follow it): the
// one place that knows where a line's days stand. A TO line has four fields
// more before its days: unit, price and two names.
inline int FirstDayField(const ClaimRecord& detail) {
  constexpr int kFirstDaySiIy = 14, kFirstDayTo = 18;
  return detail.Kind() == "TO" ? kFirstDayTo : kFirstDaySiIy;
}
// The day fields of an SI, IY or TO line as written, day d at [d - 1]; an
// absent field is empty.
using DayTexts = std::array<std::string_view, kMonthDays>;
DayTexts DayTextsOf(const ClaimRecord& detail);
// True for TI and TR, the records that begin an organ donor's part.
inline bool IsDonorHeadKind(std::string_view kind) { return kind == "TI" || kind == "TR"; }
// True for the records of a DPC (包括評価) receipt: 診断群分類 BU, 傷病 SB,
// 患者基礎 KK, 包括評価 GA and GT, 包括の入院 HH, コーディング CD.
inline bool IsDpcKind(std::string_view kind) {
  return kind == "BU" || kind == "SB" || kind == "KK" || kind == "GA" || kind == "HH" || kind == "GT" || kind == "CD";
}

// True for the kinds a claim to submit holds: the medical claim layout's
// (IR, RE, HO, KO, SN, JD, MF, GR, SY, SI, IY, TO, CO, SJ, TI, TR, TS, GO)
// and the DPC records. A returned file (返戻ファイル) also holds records the
// payer wrote, of other kinds.
inline bool IsClaimLayoutKind(std::string_view kind) {
  if (kind.size() != 2) return false;
  // Every pass asks this of every line: by the letters, no list walked.
  switch (kind[0]) {
    case 'S': return kind[1] == 'I' || kind[1] == 'Y' || kind[1] == 'N' || kind[1] == 'J' || kind[1] == 'B';  // SB: DPC
    case 'I': return kind[1] == 'Y' || kind[1] == 'R';
    case 'T': return kind[1] == 'O' || kind[1] == 'I' || kind[1] == 'R' || kind[1] == 'S';
    case 'C': return kind[1] == 'O' || kind[1] == 'D';  // CD: DPC
    case 'R': return kind[1] == 'E';
    case 'H': return kind[1] == 'O' || kind[1] == 'H';  // HH: DPC
    case 'K': return kind[1] == 'O' || kind[1] == 'K';  // KK: DPC
    case 'G': return kind[1] == 'O' || kind[1] == 'R' || kind[1] == 'A' || kind[1] == 'T';  // GA, GT: DPC
    case 'J': return kind[1] == 'D';
    case 'M': return kind[1] == 'F';
    case 'B': return kind[1] == 'U';  // DPC
    default: return false;
  }
}


// A record kind of two capital letters that no claim to submit holds: in a
// returned file, a record the payer wrote. Other shapes are no record.
inline bool IsPayerRecordKind(std::string_view kind) {
  return kind.size() == 2 && kind[0] >= 'A' && kind[0] <= 'Z' && kind[1] >= 'A' && kind[1] <= 'Z' &&
         !IsClaimLayoutKind(kind);
}

// A file the payer returned, by its name: RECEIPTC.HEN (返戻) or
// RECEIPTC.SAH (再審査等返戻), any name with those endings, in any case.
bool IsReturnedFileName(std::string_view fileName);

// The part of a transplant recipient's receipt that bills an organ donor's
// care: a TI (the donor's institution) and a TR (the donor's receipt) head it,
// a TS claims its total, and the SY, SI, IY, TO and CO lines after them are
// the donor's own. They are never the recipient's diseases, drugs or points.
struct DonorPart {
  const ClaimRecord* Head = nullptr;  // the TI or TR line that begins the part
  const ClaimRecord* TI = nullptr;    // may be null, as may TR and TS
  const ClaimRecord* TR = nullptr;
  const ClaimRecord* TS = nullptr;
  std::vector<const ClaimRecord*> SY;
  std::vector<const ClaimRecord*> Details;  // SI, IY, TO and CO in file order
};

class Receipt {
 public:
  Receipt() = default;
  // Records view the receipt's own copy of its lines: a copy would point into
  // the original, so receipts move but do not copy.
  Receipt(const Receipt&) = delete;
  Receipt& operator=(const Receipt&) = delete;
  Receipt(Receipt&&) noexcept = default;
  Receipt& operator=(Receipt&&) noexcept = default;

  // Builds a receipt from lines already cut; the first should be its RE line.
  // Used by the claim file and by tests that need no file. The lines are
  // copied; the records are ready after Finish.
  void Clear();
  void Add(std::string_view text, std::int64_t lineNumber);
  // Add without the copy: the record views `text` where it stands, which
  // must outlive the receipt's use (a whole-file pass's block of the file).
  void AddViewed(std::string_view text, std::int64_t lineNumber);
  void Finish();

  // 0-based position of the receipt in its file.
  std::int32_t Position = 0;
  // Read from a file the payer returned (by its name): its repeated HO and KO
  // lines may be the payer's, not the clinic's.
  bool InReturnedFile = false;

  // Every line in file order, kinds the program does not read included.
  std::span<const ClaimRecord> Lines() const { return lines_; }
  // The RE line (an empty record when the receipt has none).
  const ClaimRecord& RE() const;
  // HO lines (one in a well-formed receipt), KO lines, SY lines.
  const std::vector<const ClaimRecord*>& HO() const { return ho_; }
  const std::vector<const ClaimRecord*>& KO() const { return ko_; }
  const std::vector<const ClaimRecord*>& SY() const { return sy_; }
  // SI, IY, TO and CO lines in file order: the rows of the detail grid.
  const std::vector<const ClaimRecord*>& Details() const { return details_; }
  // SY, HO, KO and Details are the recipient's: lines from the first TI or TR
  // on belong to the donor parts, one for each TR (or TI without a TR).
  const std::vector<DonorPart>& Donors() const { return donors_; }
  // The records after the RE line whose kinds no claim to submit holds
  // (IsClaimLayoutKind): in a returned file, what the payer wrote about the
  // receipt before them. Kept as written, in file order, and in none of the
  // lists above: they are shown as they stand, never read as the clinic's.
  const std::vector<const ClaimRecord*>& PayerRecords() const { return payer_; }
  // From a returned file, by its name or by the payer's records it holds.
  bool Returned() const { return InReturnedFile || !payer_.empty(); }
  // A DPC receipt: its bundled points stand on DPC records (GT), not on its
  // lines, so its totals are no sum of them.
  bool Dpc() const { return dpc_; }
  // The donor part a line of this receipt belongs to; null for the recipient's lines.
  const DonorPart* DonorPartOf(const ClaimRecord& line) const;

  std::string_view ChartNumber() const { return RE().Field(re::ChartNumber); }
  std::string_view PatientName() const { return RE().Field(re::PatientName); }

 private:
  // Every line's text one after another (a vector: its bytes stay where they
  // are when the receipt moves), and where each line starts in it. Storage is
  // kept when the receipt is cleared, so a pass reuses one receipt (but that of
  // a receipt of more than a thousand lines or 256 KB goes).
  std::vector<char> text_;
  std::vector<std::size_t> starts_;
  std::vector<ClaimRecord> lines_;
  std::vector<const ClaimRecord*> ho_, ko_, sy_, details_, payer_;
  std::vector<DonorPart> donors_;
  std::vector<std::size_t> donorStarts_;  // the index in lines_ where each donor part begins
  const ClaimRecord* re_ = nullptr;
  bool dpc_ = false;
};

// The earlier KO line the n-th (0-based) of the receipt repeats: the same
// payer and recipient numbers; null when it repeats none. A repeated KO is no
// payer of its own.
const ClaimRecord* RepeatedKo(const Receipt& receipt, std::size_t n);

// What the heading row of a donor part reads (CP932): that the rows below are
// the organ donor's, the organ, the donor's institution and what the TS claims.
std::string DonorHeading(const DonorPart& part);

// The comment line a detail line continues as, written out as a CO line:
// category, payer, the comment code and the text that follows it (fields 2-5).
// A ClaimRecord of it views the returned text, which must outlive the record.
std::string ContinuationCommentLine(const ClaimRecord& detail, int commentField);

}  // namespace quillet
