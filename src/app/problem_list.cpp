#include "app/problem_list.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/form1.hpp"
#include "check/file_check.hpp"
#include "check/file_findings.hpp"
#include "check/finding_place.hpp"
#include "receipt/claim_file.hpp"
#include "text/cp932.hpp"

namespace quillet {

std::int32_t ProblemReceipt::Total() const {
  std::int32_t total = 0;
  for (std::int32_t c : Counts) total += c;
  return total;
}

std::int32_t ProblemReceipt::Count(Severity severity) const {
  std::int32_t total = 0;
  for (std::size_t k = 0; k < kFindingKinds.size(); ++k)
    if (SeverityOf(kFindingKinds[k]) == severity) total += Counts[k];
  return total;
}

bool MatchesSearch(std::string_view chartNumber, std::string_view patientName, std::string_view search) {
  if (search.empty()) return true;
  if (ContainsChars(chartNumber, search)) return true;
  const std::string wanted = WithoutBlanks(search);
  return !wanted.empty() && ContainsChars(WithoutBlanks(patientName), wanted);
}

ProblemListModel::~ProblemListModel() { Cancel(); }

void ProblemListModel::Join() {
  if (worker_.joinable()) worker_.join();
}

void ProblemListModel::Cancel() {
  cancel_ = true;
  Join();
  Poll();
}

void ProblemListModel::Start(const std::string& fileName, const std::filesystem::path& path, const Masters& masters,
                             const CheckSettings& settings) {
  Cancel();
  cancel_ = false;
  finished_ = false;
  done_ = 0;
  bytesDone_ = 0;
  bytesTotal_ = 0;
  receipts_.clear();
  checked_ = 0;
  fileFindings_.clear();
  error_.clear();
  fileName_ = fileName;
  state_ = State::Running;
  worker_ = std::thread([this, path, masters, settings] {
    Outcome outcome;
    try {
      ClaimFile file;
      if (!file.Open(path)) {
        outcome.End = State::Failed;
        outcome.Error = ToSjis("ファイル不明です");
      } else {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        bytesTotal_ = ec ? 0 : static_cast<std::int64_t>(size);
        const Status checked = CheckEveryReceipt(
            file, masters,
            [&](const Receipt& receipt, const std::vector<Finding>& findings) {
              done_ = outcome.Checked = receipt.Position + 1;
              bytesDone_ = file.Reader().Tell();
              if (findings.empty()) return true;  // counted only
              ProblemReceipt& r = outcome.Receipts.emplace_back();
              r.Position = receipt.Position;
              r.ReceiptNumber = std::string(receipt.RE().Field(re::ReceiptNumber));
              r.ChartNumber = std::string(receipt.ChartNumber());
              r.PatientName = std::string(receipt.PatientName());
              std::optional<ReceiptLayout> layout;  // made for a receipt with findings only
              for (const Finding& f : findings) {
                ++r.Counts[static_cast<std::size_t>(f.Kind)];
                // The totals grid and the boxes show with any receipt.
                if (f.OnHeader()) continue;
                if (!layout) layout.emplace(receipt);
                const FindingPlace at = PlaceOf(*layout, f);
                if (at.Grid != LayoutGrid::Disease && at.Grid != LayoutGrid::Detail) continue;
                std::int32_t& first = at.Grid == LayoutGrid::Disease ? r.FirstDiseaseRow : r.FirstDetailRow;
                if (first == 0) first = at.Row;
              }
              return true;
            },
            &cancel_, settings);
        if (!checked) {
          outcome.End = State::Failed;
          outcome.Error = Describe(checked.Error());
        } else if (cancel_) {
          outcome.End = State::Cancelled;
        } else {
          // The file as a whole, known once it is read to its end.
          outcome.FileFindings = CheckFileRecords(file.Records());
        }
      }
    } catch (const std::exception& e) {
      outcome.End = State::Failed;
      outcome.Error = e.what();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    outcome_ = std::move(outcome);
    finished_ = true;
  });
}

bool ProblemListModel::Poll() {
  if (state_ != State::Running || !finished_) return false;
  Join();
  std::lock_guard<std::mutex> lock(mutex_);
  receipts_ = std::move(outcome_.Receipts);
  checked_ = outcome_.Checked;
  fileFindings_ = std::move(outcome_.FileFindings);
  error_ = std::move(outcome_.Error);
  state_ = outcome_.End;
  outcome_ = {};
  return true;
}

void ProblemListModel::RunNow(const std::string& fileName, const std::filesystem::path& path, const Masters& masters,
                              const CheckSettings& settings) {
  Start(fileName, path, masters, settings);
  Join();
  Poll();
}

std::int32_t ProblemListModel::Progress() const {
  if (state_ != State::Running) return 1000;
  const std::int64_t total = bytesTotal_;
  return total > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(1000, bytesDone_ * 1000 / total)) : 0;
}

std::vector<ProblemListRow> ProblemListModel::Visible(const ReceiptIndex* index) const {
  std::vector<ProblemListRow> rows;
  // The clean receipts stand between those with findings, named by the index.
  const bool named = index && index->size() >= static_cast<std::size_t>(checked_);
  const bool clean = !OnlyWithProblems && Severities == SeverityFilter::Any && (named || Search.empty());
  std::int32_t next = 0;  // the next position not yet passed
  auto cleanUpTo = [&](std::int32_t end) {
    for (; clean && next < end; ++next) {
      if (named) {
        const ReceiptIndexEntry e = (*index)[static_cast<std::size_t>(next)];
        if (!MatchesSearch(e.ChartNumber, e.PatientName, Search)) continue;
      }
      rows.push_back({next, -1});
    }
  };
  for (std::size_t i = 0; i < receipts_.size(); ++i) {
    const ProblemReceipt& r = receipts_[i];
    cleanUpTo(r.Position);
    next = r.Position + 1;
    if (Severities == SeverityFilter::Errors && r.Count(Severity::Error) == 0) continue;
    if (Severities == SeverityFilter::Warnings && r.Count(Severity::Warning) == 0) continue;
    if (!MatchesSearch(r.ChartNumber, r.PatientName, Search)) continue;
    rows.push_back({r.Position, static_cast<std::int32_t>(i)});
  }
  cleanUpTo(checked_);
  return rows;
}

std::string ProblemListModel::FileNote() const { return FileFindingsNote(fileFindings_); }

std::array<std::int64_t, kFindingKinds.size()> ProblemListModel::Totals() const {
  std::array<std::int64_t, kFindingKinds.size()> totals{};
  for (const ProblemReceipt& r : receipts_)
    for (std::size_t k = 0; k < totals.size(); ++k) totals[k] += r.Counts[k];
  for (const Finding& f : fileFindings_) ++totals[static_cast<std::size_t>(f.Kind)];
  return totals;
}

std::int32_t ProblemListModel::ReceiptsWithProblems() const { return static_cast<std::int32_t>(receipts_.size()); }

bool ProblemListModel::ShowIn(Form1Model& form, std::int32_t position) const {
  if (position < 0 || position >= checked_) return false;
  const Form1Snapshot shown = form.Snapshot();
  if (shown.ReceiptFileName != fileName_ || position >= shown.ReceiptCount) return false;
  const auto it = std::lower_bound(receipts_.begin(), receipts_.end(), position,
                                   [](const ProblemReceipt& r, std::int32_t p) { return r.Position < p; });
  if (it != receipts_.end() && it->Position == position)
    form.ShowReceiptAt(position, it->FirstDetailRow, it->FirstDiseaseRow);
  else
    form.ShowReceiptAt(position, 0, 0);  // a clean receipt: no row is concerned
  return true;
}

}  // namespace quillet
