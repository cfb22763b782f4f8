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

  // Shows the receipt at `position` of the file in the main window with the
  // first concerned rows current. False (and nothing changes) when the main
  // window has another claim file open than the one checked.
  bool ShowIn(Form1Model& form, std::int32_t position) const;

 private:
  struct Outcome {
    std::vector<ProblemReceipt> Receipts;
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
};

// True when `search` (CP932) matches the chart number or the name; blanks
// (ASCII and ideographic) of the name and of the search do not count.
bool MatchesSearch(std::string_view chartNumber, std::string_view patientName, std::string_view search);

}  // namespace quillet
