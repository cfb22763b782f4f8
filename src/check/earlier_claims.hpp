#pragma once
// The clinic's claim files of earlier months (縦覧), read once for the file
// being checked into a small history: per earlier receipt its patient (two
// hashes), its treatment month, the procedure codes it billed with their
// counts, and its diseases still open (outcome 1). Only numbers are kept: a
// hospital's twelve months of receipts are a few tens of megabytes here, not
// the hundreds their files take.
//
// The folder earlier-claims= names holds one subfolder per claim month, YYMM
// (2303 for claims of March 2023), with any of jcsvs.uke, jcsvk.uke,
// jcsvkou.uke, jcsvkk.uke and RECEIPTC.UKE; a claim file (*.uke) lying in
// the folder itself is placed by the claim month of its IR line. Claim months
// before the checked file's own are read, up to kEarlierClaimMonths of them:
// the longest count period of the payers' rules (five years).
//
// One patient across months is the duplicate-patient rule's (the same chart
// number, or the same name, blanks aside, and birth date) with the insurer
// aside: neither the payers nor the receipt type, which changes with the
// insurance (本人・家族, 後期高齢), take part. Receipts of another medical
// institution than the checked file's are not the clinic's and are left out.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/earlier_counts.hpp"
#include "receipt/claim_file.hpp"
#include "receipt/receipt.hpp"
#include "text/error.hpp"

namespace quillet {

struct CheckSettings;

// How many claim months before the checked file's are read at most.
inline constexpr int kEarlierClaimMonths = 60;

// A year and month YYYYMM moved by `months` (negative: back): 202301, -1 -> 202212.
std::int32_t AddMonths(std::int32_t yearMonth, int months);

// The earlier receipts of one patient: positions in the history, in the order read.
class EarlierPatient {
 public:
  bool Empty() const { return receipts_.empty(); }
  std::size_t ReceiptCount() const { return receipts_.size(); }

 private:
  friend class EarlierClaims;
  std::vector<std::uint32_t> receipts_;
};

// A procedure code billed in an earlier treatment month, the patient's
// receipts of the month together.
struct EarlierCodeCount {
  std::int32_t Code = 0;
  std::int32_t Month = 0;  // the treatment month, YYYYMM
  std::int64_t Count = 0;
  friend bool operator==(const EarlierCodeCount&, const EarlierCodeCount&) = default;
};

class EarlierClaims {
 public:
  // Reads the month folders of `folder` (native; `sjisFolder` as the settings
  // wrote it, for the messages) whose claim month lies before `claimMonth`
  // (YYYYMM of the checked file; none: every month folder, the newest
  // kEarlierClaimMonths), keeping the receipts of medical institution
  // `institution` (empty: every one). Files are read on up to `threads`
  // threads, a file at a time each (0: as many as the CPUs the process may
  // use, or QUILLET_THREADS when it is set). A file that cannot be read, or
  // holds another kind of claims, is left out whole and told in Problems()
  // naming it; so is a subfolder whose name is no YYMM. The rest is used.
  static std::shared_ptr<const EarlierClaims> Read(const std::filesystem::path& folder, std::string_view sjisFolder,
                                                   std::optional<std::int32_t> claimMonth,
                                                   std::string_view institution, unsigned threads = 0);

  // The receipt's patient in the history (empty when none of the history's
  // receipts is the patient's).
  EarlierPatient PatientOf(const Receipt& receipt) const;

  // The times `code` was billed to the patient in treatment month `month`
  // (YYYYMM), on every receipt of the month together.
  std::int64_t CountIn(const EarlierPatient& patient, std::int32_t code, std::int32_t month) const;
  // The times `code` was billed to the receipt's patient in each of the
  // `months` treatment months before the receipt's own (RE field 4): [0] the
  // month before, [1] the one before that, and so on. A month the history
  // does not hold counts 0 (MonthsRead says which it holds). All zeros when
  // the receipt's treatment month cannot be read. Each call looks the
  // patient up: for several codes of one receipt, PatientOf once and CountIn
  // or CountsOf.
  std::vector<std::int64_t> CountsByMonth(const Receipt& receipt, std::int32_t code, int months) const;
  // Every procedure count of the patient, sorted by code, then month: for a
  // rule that looks at many codes of one receipt.
  std::vector<EarlierCodeCount> CountsOf(const EarlierPatient& patient) const;
  // The receipt's patient's counts (CountsOf) and the months the history
  // holds, into `out`, its room reused: what the count limits longer than a
  // month read.
  void FillCounts(const Receipt& receipt, EarlierCounts& out) const;

  // The disease codes the patient's receipts of treatment month `month` left
  // open (outcome 1), in the order read; an uncoded disease (no code, or
  // none of digits) as 0.
  std::vector<std::int32_t> OpenDiseasesIn(const EarlierPatient& patient, std::int32_t month) const;

  // The claim months of the files read (YYYYMM, ascending): a month
  // folder's, or the IR's of a file placed by it.
  const std::vector<std::int32_t>& ClaimMonths() const { return claimMonths_; }
  // The treatment months the history holds receipts of (YYYYMM, ascending).
  const std::vector<std::int32_t>& MonthsRead() const { return treatmentMonths_; }
  std::size_t FileCount() const { return files_; }
  std::size_t ReceiptCount() const { return segmentStarts_.back(); }
  // What went wrong, one error per file or folder, each naming it.
  const std::vector<FileError>& Problems() const { return problems_; }
  // Which months were read, for the check's first lines and the window's
  // status line (CP932): "縦覧に 2022/10～2023/09 の請求（12か月、48ファイル）を使います".
  std::string MonthsNote() const;
  // The heap the history holds, for the benchmark.
  std::size_t MemoryBytes() const;

 private:
  friend struct EarlierClaimsBuilder;
  struct PastReceipt {
    std::int32_t Month = 0;          // the treatment month, YYYYMM
    std::uint32_t FirstCount = 0;    // in its file's Counts; ends where the next receipt's begin
    std::uint32_t FirstDisease = 0;  // in its file's Diseases
  };
  struct CodeCount {
    std::int32_t Code = 0;
    std::int32_t Count = 0;
  };
  // The receipts of one file as its thread read them (kept, not copied into
  // one list), with a sentinel at the end that closes the last one's ranges.
  struct Segment {
    std::vector<PastReceipt> Receipts;
    std::vector<CodeCount> Counts;  // per receipt sorted by code, one entry per code
    std::vector<std::int32_t> Diseases;
  };
  // Receipt r (numbered across the files) as its file and its place there.
  std::pair<const Segment*, std::uint32_t> Locate(std::uint32_t r) const;
  std::int32_t MonthOfReceipt(std::uint32_t r) const;
  std::span<const CodeCount> CountsOfReceipt(std::uint32_t r) const;
  std::span<const std::int32_t> DiseasesOfReceipt(std::uint32_t r) const;
  template <class Visit>
  void ForEachReceiptOf(std::uint64_t hash, Visit&& visit) const;

  std::vector<Segment> segments_;
  std::vector<std::uint32_t> segmentStarts_{0};  // the first receipt of each segment, then the count
  // The patients' keys by hash: a static hash table, the keys sorted into
  // buckets by their top bits, bucket b at [buckets_[b], buckets_[b + 1]).
  // Arrays, not vectors: the threads that fill them write every element, so
  // nothing is zeroed first on one thread.
  std::size_t keyCount_ = 0;
  std::unique_ptr<std::uint64_t[]> keyHashes_;
  std::unique_ptr<std::uint32_t[]> keyReceipts_;
  std::unique_ptr<std::uint32_t[]> buckets_;  // 2^bucketBits_ + 1
  int bucketBits_ = 0;

  std::vector<std::int32_t> claimMonths_, treatmentMonths_;
  std::size_t files_ = 0;
  std::vector<FileError> problems_;
};

// The history for the claim file about to be checked, as `settings` asks for
// it (earlier-claims=): read for the file's claim month and medical
// institution (its IR line; a file not yet read is read up to its first
// receipt). Null without the setting. `told` gets what the clerk is told:
// every problem, then the months read.
std::shared_ptr<const EarlierClaims> ReadEarlierClaimsFor(ClaimFile& file, const CheckSettings& settings,
                                                         std::vector<FileError>& told);

}  // namespace quillet
