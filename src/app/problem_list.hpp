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
#include <mutex>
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

struct ProblemReceipt {
  std::int32_t Position = 0;      // 0-based position in the file
  std::string ReceiptNumber;      // RE field 2 as written
  std::string ChartNumber;        // CP932
  std::string PatientName;        // CP932
  std::array<std::int32_t, kFindingKinds.size()> Counts{};
  std::int32_t FirstDetailRow = 0;   // first concerned row of the detail grid; 0 when none
  std::int32_t FirstDiseaseRow = 0;  // first concerned row of the disease grid; 0 when none

  std::int32_t Total() const;
  std::int32_t Count(FindingKind kind) const { return Counts[static_cast<std::size_t>(kind)]; }
  // The findings of one severity.
  std::int32_t Count(Severity severity) const;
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
// kept as the few values the list shows, so that a file costs memory by its
// findings and the window judges nothing.
struct ProblemFinding {
  std::int32_t Problem = 0;  // its receipt: index in Receipts()
  FindingKind Kind = FindingKind::UnknownCode;
  std::int64_t Line = 0;     // 1-based line of the claim file
  std::int32_t DetailRow = 0;   // its row of the detail grid; 0 when none
  std::int32_t DiseaseRow = 0;  // its row of the disease grid; 0 when none
  // What the main window's status line says of it (CP932): its place in the
  // list's one text of notes (ProblemListModel::NoteOf), so that a finding
  // costs no allocation of its own.
  std::uint64_t NoteAt = 0;
  std::uint32_t NoteSize = 0;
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
  const std::vector<ProblemReceipt>& Receipts() const { return receipts_; }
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
  const std::vector<ProblemFinding>& Findings() const { return findings_; }
  // A finding's note (CP932), as the status line says it.
  std::string_view NoteOf(const ProblemFinding& finding) const {
    return std::string_view(notes_).substr(finding.NoteAt, finding.NoteSize);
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
    std::vector<ProblemReceipt> Receipts;
    std::vector<ProblemFinding> Findings;
    std::string Notes;
    std::int32_t Checked = 0;
    std::vector<Finding> FileFindings;
    State End = State::Done;
    std::string Error;
  };
  void Join();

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
  std::vector<ProblemReceipt> receipts_;
  std::int32_t checked_ = 0;
  std::vector<Finding> fileFindings_;
  std::vector<ProblemFinding> findings_;
  std::string notes_;  // the findings' notes, one after another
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
