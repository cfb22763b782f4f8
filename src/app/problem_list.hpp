#pragma once
// The problem list: the receipts of the claim file with findings, counted by
// kind (the clean ones only counted, so that a hospital's file of millions of
// receipts costs memory by its findings), a filter to the receipts with problems, a search by chart number or
// name, and the jump that shows a receipt in the main window at its first
// concerned row. The check runs on a thread of its own, so that the main
// window stays usable on a hospital's file; it can be cancelled.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "check/check_settings.hpp"
#include "check/finding.hpp"
#include "masters/masters.hpp"
#include "receipt/receipt_index.hpp"

namespace quillet {

class Form1Model;

// Storage that grows by blocks: nothing is copied as it grows, and no more
// room is held than its last block's. A hospital's file lists millions of
// findings: a vector's doubling would hold twice that for a moment, and its
// growth copies them all.
template <class T, std::size_t kBlock = 8192>
class BlockVector {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  T& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const T& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("BlockVector::at");
    return (*this)[i];
  }
  const T& back() const { return (*this)[size_ - 1]; }
  T& emplace_back() {
    if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<T[]>(kBlock));
    T& added = (*this)[size_++];
    added = T{};
    return added;
  }
  void clear() {
    blocks_.clear();
    size_ = 0;
  }
  // Heap bytes held, for measuring.
  std::size_t MemoryBytes() const { return blocks_.size() * kBlock * sizeof(T) + blocks_.capacity() * sizeof(void*); }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    const_iterator(const BlockVector* of, std::size_t at) : of_(of), at_(at) {}
    const T& operator*() const { return (*of_)[at_]; }
    const T* operator->() const { return &(*of_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++at_;
      return was;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }

   private:
    const BlockVector* of_ = nullptr;
    std::size_t at_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// Texts kept one after another in blocks that never move: a text is named by
// its block and where it starts there (TextBlocks::Place), 8 bytes.
class TextBlocks {
 public:
  struct Place {
    std::uint32_t Block = 0;
    std::uint32_t At = 0;
  };
  Place Add(std::string_view text);
  std::string_view View(Place place, std::size_t size) const {
    return std::string_view(blocks_[place.Block]).substr(place.At, size);
  }
  void clear() { blocks_.clear(); }
  std::size_t MemoryBytes() const;

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::vector<std::string> blocks_;  // each filled within the room reserved for it: its text stays put
};

// The notes of a list's findings, each text kept once: a whole-file check
// says the same few things of thousands of receipts (the same drug, the same
// payer), and a finding names its note by a number.
class NoteTable {
 public:
  // The note's number; the same text gets the same number.
  std::uint32_t Add(std::string_view note);
  std::string_view operator[](std::uint32_t note) const {
    const Entry& e = entries_[note];
    return texts_.View(e.At, e.Size);
  }
  std::size_t size() const { return entries_.size(); }
  // No more notes are added: the lookup's table is let go.
  void Finish() { slots_ = {}; }
  void clear() {
    texts_.clear();
    entries_.clear();
    slots_ = {};
    used_ = 0;
  }
  std::size_t MemoryBytes() const {
    return texts_.MemoryBytes() + entries_.MemoryBytes() + slots_.capacity() * sizeof(std::uint32_t);
  }

 private:
  struct Entry {
    TextBlocks::Place At;
    std::uint32_t Size = 0;
    std::uint32_t Hash = 0;
  };
  TextBlocks texts_;
  BlockVector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // note number + 1; 0: free
  std::size_t used_ = 0;
};

// A receipt with findings, as the list keeps it (24 bytes): its texts in the
// list's text blocks (ProblemListModel::ChartOf, PatientOf, NumberOf), its
// findings in Findings() from FirstFinding up to the next receipt's first.
// The size before a receipt's texts that says RE field 2 is not kept.
inline constexpr std::size_t kNumberIsPlace = 0xFFFF;

struct ProblemReceipt {
  std::int32_t Position = 0;       // 0-based position in the file
  std::uint32_t FirstFinding = 0;  // its first finding's index in Findings()
  std::int64_t ReLine = 0;         // its RE line: the findings' lines are kept from there
  // RE field 2 as written, the chart number and the name (CP932), one after
  // another, after their three sizes (2 bytes each, low byte first). RE
  // field 2 is not kept where it is the receipt's place in the file, as in
  // most files (its size then kNumberIsPlace).
  TextBlocks::Place Texts;
};

// A row the list shows: a receipt with findings (Problem: its index in
// Receipts()) or a clean one (Problem -1), named by the claim file's index.
struct ProblemListRow {
  std::int32_t Position = 0;
  std::int32_t Problem = -1;
  bool operator==(const ProblemListRow&) const = default;
};

// Which receipts the list shows by the severity of their findings.
enum class SeverityFilter { Any, Errors, Warnings };

// One finding of a receipt as the worklist lists it: what the check judged,
// kept as the few values the list shows, in 12 bytes, so that a file costs
// memory by its findings and the window judges nothing. Its receipt is the
// one whose findings' run holds it (ProblemListModel::ReceiptOf).
struct ProblemFinding {
  std::uint32_t Note = 0;       // what the main window's status line says of it: ProblemListModel::NoteOf
  std::int32_t FromReLine = 0;  // its line after its receipt's RE line (ProblemListModel::LineOf)
  // Its kind (the low 8 bits), then its row: of the disease grid when bit 8
  // is set, else of the detail grid; 0 for none.
  std::uint32_t KindAndRow = 0;

  FindingKind Kind() const { return static_cast<FindingKind>(KindAndRow & 0xFF); }
  std::int32_t DetailRow() const { return (KindAndRow & 0x100) ? 0 : static_cast<std::int32_t>(KindAndRow >> 9); }
  std::int32_t DiseaseRow() const { return (KindAndRow & 0x100) ? static_cast<std::int32_t>(KindAndRow >> 9) : 0; }
};

// The columns of the worklist, in the order the window shows them.
enum class WorklistColumn { Seen, Receipt, Chart, Patient, Kind, Severity, Line, Note };
inline constexpr int kWorklistColumns = 8;

// A row of the worklist: a finding (Finding: its index in Findings()), or a
// clean receipt (Finding -1) while the clean ones are listed too.
struct WorklistRow {
  std::int32_t Position = 0;
  std::int32_t Finding = -1;
  bool operator==(const WorklistRow&) const = default;
};

// What a worklist row shows, column by column (UTF-8, for the screen, the
// report and the CSV alike).
struct WorklistCells {
  bool Seen = false;
  std::int32_t Receipt = 0;   // 1-based position in the file
  std::string ReceiptNumber;  // RE field 2, when it is not the position
  std::string Chart, Patient, KindText, KindTip, SeverityText, Line, Note;
  bool Error = false;  // the finding is an error (else a warning; neither for a clean receipt)
};

class ProblemListModel;

// The worklist's rows as a view holds them: a list of their own, or, with
// nothing filtered out and in file order, the list's findings themselves,
// which then need no list (a hospital's file lists millions).
class WorklistRows {
 public:
  WorklistRows() = default;
  std::size_t size() const { return everyFinding_ ? count_ : rows_.size(); }
  bool empty() const { return size() == 0; }
  WorklistRow operator[](std::size_t i) const;
  // The row of `row`, or -1.
  std::ptrdiff_t Find(const WorklistRow& row) const;
  // The first row of the receipt at `position`, or -1.
  std::ptrdiff_t FirstOf(std::int32_t position) const;
  // The rows are every finding in file order (a receipt's rows stand together).
  bool EveryFinding() const { return everyFinding_; }
  // Every row, as a list of its own (for a report of them).
  std::vector<WorklistRow> All() const;

 private:
  friend class ProblemListModel;
  const ProblemListModel* list_ = nullptr;
  bool everyFinding_ = false;  // the rows are Findings() in order
  std::size_t count_ = 0;
  std::vector<WorklistRow> rows_;
};

class ProblemListModel {
 public:
  enum class State { Idle, Running, Done, Cancelled, Failed };

  ProblemListModel() = default;
  ~ProblemListModel();
  ProblemListModel(const ProblemListModel&) = delete;
  ProblemListModel& operator=(const ProblemListModel&) = delete;

  // Starts checking the claim file (CP932 name as the main window holds it,
  // and the path it opens) on a thread of its own; a check still running is
  // cancelled first. The masters must outlive the check (Cancel before they go).
  void Start(const std::string& fileName, const std::filesystem::path& path, const Masters& masters,
             const CheckSettings& settings = DefaultCheckSettings());
  // Asks a running check to stop and waits for it; what was checked stays listed.
  void Cancel();
  // Takes over the results of a check that has ended. True when the list changed.
  bool Poll();
  // Runs the whole check on the calling thread (Start, then wait for it).
  void RunNow(const std::string& fileName, const std::filesystem::path& path, const Masters& masters,
              const CheckSettings& settings = DefaultCheckSettings());

  State CurrentState() const { return state_; }
  // Receipts checked so far, and how far through the file the check is, in
  // thousandths of its bytes (the check reads the file once, without an index).
  std::int32_t Done() const { return done_.load(); }
  std::int32_t Progress() const;
  // The message of a check that could not run ("ファイル不明です", a failed read), CP932.
  const std::string& Error() const { return error_; }
  // The claim file the list belongs to (CP932, as the main window names it).
  const std::string& FileName() const { return fileName_; }

  // ---- The list.
  // The receipts with findings, in file order.
  const BlockVector<ProblemReceipt>& Receipts() const { return receipts_; }
  // A receipt's RE field 2 as written, chart number and name (CP932).
  std::string NumberOf(const ProblemReceipt& r) const;
  std::string_view ChartOf(const ProblemReceipt& r) const { return TextOf(r, 1); }
  std::string_view PatientOf(const ProblemReceipt& r) const { return TextOf(r, 2); }
  // Its findings: indices in Findings() from `first` up to `end`.
  struct FindingRange {
    std::size_t First = 0, End = 0;
  };
  FindingRange FindingsOf(std::size_t problem) const;
  // Its findings of a kind, of a severity, and in all.
  std::int32_t CountOf(const ProblemReceipt& r, FindingKind kind) const;
  std::int32_t CountOf(const ProblemReceipt& r, Severity severity) const;
  std::int32_t TotalOf(const ProblemReceipt& r) const;
  // The first concerned rows of its detail grid and disease grid (those of
  // its first findings that have one); 0 when none.
  std::int32_t FirstDetailRowOf(const ProblemReceipt& r) const;
  std::int32_t FirstDiseaseRowOf(const ProblemReceipt& r) const;
  // Receipts checked, and those of them without a finding.
  std::int32_t CheckedReceipts() const { return checked_; }
  std::int32_t CleanReceipts() const { return checked_ - static_cast<std::int32_t>(receipts_.size()); }
  // What the check found of the file as a whole (its header, its closing
  // record), in line order; counted in Totals().
  const std::vector<Finding>& FileFindings() const { return fileFindings_; }
  // What they say, one line each (CP932; FileFindingsNote); empty for none.
  std::string FileNote() const;
  bool OnlyWithProblems = true;
  // Errors: only receipts with an error; Warnings: only those with a warning.
  SeverityFilter Severities = SeverityFilter::Any;
  // Chart number or name, CP932; blanks are ignored in names.
  std::string Search;
  // The rows shown, in file order. The clean receipts (with
  // OnlyWithProblems off) take their chart numbers and names from `index`,
  // the index of the same claim file; without it they are listed only while
  // no search is given.
  std::vector<ProblemListRow> Visible(const ReceiptIndex* index = nullptr) const;
  std::array<std::int64_t, kFindingKinds.size()> Totals() const;
  std::int32_t ReceiptsWithProblems() const;

  // ---- The worklist: one row per finding of a receipt.
  // Every finding of the receipts, in file order (by receipt, then as the check gave them).
  const BlockVector<ProblemFinding>& Findings() const { return findings_; }
  // A finding's note (CP932), as the status line says it.
  std::string_view NoteOf(const ProblemFinding& finding) const { return notes_[finding.Note]; }
  // The receipt (index in Receipts()) of the finding at `finding` in Findings().
  std::size_t ReceiptOf(std::size_t finding) const;
  // That finding's line (1-based) in the claim file.
  std::int64_t LineOf(std::size_t finding) const {
    return receipts_[ReceiptOf(finding)].ReLine + findings_[finding].FromReLine;
  }
  // The kinds listed; all at first.
  std::array<bool, kFindingKinds.size()> ShownKinds = AllKinds();
  static std::array<bool, kFindingKinds.size()> AllKinds();
  // Only the receipts not yet marked seen.
  bool OnlyUnseen = false;
  // The worklist's order: by a column, ascending or not; ties keep file order.
  void SortBy(WorklistColumn column, bool descending);
  WorklistColumn SortColumn() const { return sortColumn_; }
  bool SortDescending() const { return sortDescending_; }
  // The worklist's rows: the findings left by the filters (kinds, severity,
  // the search also in the note, the receipts not seen), in the order asked
  // for; with OnlyWithProblems off, the clean receipts too (named by `index`,
  // as in Visible).
  std::vector<WorklistRow> Worklist(const ReceiptIndex* index = nullptr) const;
  // The same rows, as a view keeps them (no list of its own when they are
  // every finding in file order). Valid until the list changes.
  WorklistRows Rows(const ReceiptIndex* index = nullptr) const;
  WorklistCells Cells(const WorklistRow& row, const ReceiptIndex* index = nullptr) const;
  // The receipt's finding, or null for a clean receipt's row.
  const ProblemFinding* FindingOf(const WorklistRow& row) const;

  // ---- Receipts the clerk has marked seen (確認済), by position in the file.
  // The list keeps them for its claim file; a new check of another file forgets them.
  bool IsSeen(std::int32_t position) const;
  // True when it changed.
  bool SetSeen(std::int32_t position, bool seen);
  // Sorted positions; what the window keeps in the settings, and gives back.
  const std::vector<std::int32_t>& SeenReceipts() const { return seen_; }
  void RestoreSeen(std::vector<std::int32_t> positions);

  // Shows the receipt at `position` of the file in the main window with the
  // first concerned rows current. False (and nothing changes) when the main
  // window has another claim file open than the one checked.
  bool ShowIn(Form1Model& form, std::int32_t position) const;
  // Shows the receipt of a worklist row at its finding's rows.
  bool ShowIn(Form1Model& form, const WorklistRow& row) const;

 private:
  struct Outcome {
    BlockVector<ProblemReceipt> Receipts;
    BlockVector<ProblemFinding> Findings;
    TextBlocks Texts;
    NoteTable Notes;
    std::array<std::int64_t, kFindingKinds.size()> Totals{};
    std::int32_t Checked = 0;
    std::vector<Finding> FileFindings;
    State End = State::Done;
    std::string Error;
  };
  void Join();
  // The receipt's n-th text (0 its number, 1 its chart number, 2 its name).
  std::string_view TextOf(const ProblemReceipt& r, int n) const;

  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  std::atomic<std::int32_t> done_{0};
  std::atomic<std::int64_t> bytesDone_{0};
  std::atomic<std::int64_t> bytesTotal_{0};
  std::mutex mutex_;
  Outcome outcome_;  // written by the worker, read after finished_
  State state_ = State::Idle;
  std::string error_;
  std::string fileName_;
  BlockVector<ProblemReceipt> receipts_;
  TextBlocks texts_;  // the receipts' numbers, chart numbers and names
  std::int32_t checked_ = 0;
  std::vector<Finding> fileFindings_;
  BlockVector<ProblemFinding> findings_;
  NoteTable notes_;
  std::array<std::int64_t, kFindingKinds.size()> totals_{};  // of the receipts' findings
  std::vector<std::int32_t> seen_;  // sorted
  std::string seenFile_;            // the claim file seen_ belongs to
  WorklistColumn sortColumn_ = WorklistColumn::Receipt;
  bool sortDescending_ = false;
};

// What the worklist's CSV holds: a header line and one line per row, its
// cells made safe as the check command's CSV makes them (UTF-8 with a
// byte-order mark, CRLF).
std::string WorklistCsv(const ProblemListModel& list, const std::vector<WorklistRow>& rows,
                        const ReceiptIndex* index = nullptr);

// True when `search` (CP932) matches the chart number or the name; blanks
// (ASCII and ideographic) of the name and of the search do not count.
bool MatchesSearch(std::string_view chartNumber, std::string_view patientName, std::string_view search);

}  // namespace quillet
