#include "app/problem_list.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/form1.hpp"
#include "app/mark_notes.hpp"
#include "check/receipt_check.hpp"
#include "text/csv.hpp"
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
  findings_.clear();
  notes_.clear();
  if (fileName != seenFile_) seen_.clear();
  seenFile_ = fileName;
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
              // The diseases a flagged drug was judged against, for its note.
              std::optional<ReceiptJudgement> judged;
              const auto problem = static_cast<std::int32_t>(outcome.Receipts.size() - 1);
              for (const Finding& f : findings) {
                ++r.Counts[static_cast<std::size_t>(f.Kind)];
                ProblemFinding& listed = outcome.Findings.emplace_back();
                listed.Problem = problem;
                listed.Kind = f.Kind;
                listed.Line = f.Line;
                static const std::vector<std::int32_t> none;
                const std::vector<std::int32_t>* diseases = &none;
                if (f.Kind == FindingKind::NotIndicated || f.Kind == FindingKind::Contraindicated) {
                  if (!judged) judged.emplace(JudgeReceipt(receipt, masters, settings));
                  diseases = !f.Donor ? &judged->CodedDiseases
                             : !judged->DonorCodedDiseases.empty() ? &judged->DonorCodedDiseases.front()
                                                                   : &none;
                }
                const std::string note = FindingExplanation(f, masters.Diseases, *diseases);
                listed.NoteAt = outcome.Notes.size();
                listed.NoteSize = static_cast<std::uint32_t>(note.size());
                outcome.Notes += note;
                // The totals grid and the boxes show with any receipt.
                if (f.OnHeader()) continue;
                if (!layout) layout.emplace(receipt);
                const FindingPlace at = PlaceOf(*layout, f);
                if (at.Grid != LayoutGrid::Disease && at.Grid != LayoutGrid::Detail) continue;
                (at.Grid == LayoutGrid::Disease ? listed.DiseaseRow : listed.DetailRow) = at.Row;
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
  findings_ = std::move(outcome_.Findings);
  notes_ = std::move(outcome_.Notes);
  // Held for as long as the list is open: no growth slack.
  findings_.shrink_to_fit();
  notes_.shrink_to_fit();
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

std::array<bool, kFindingKinds.size()> ProblemListModel::AllKinds() {
  std::array<bool, kFindingKinds.size()> all{};
  all.fill(true);
  return all;
}

void ProblemListModel::SortBy(WorklistColumn column, bool descending) {
  sortColumn_ = column;
  sortDescending_ = descending;
}

const ProblemFinding* ProblemListModel::FindingOf(const WorklistRow& row) const {
  return row.Finding >= 0 && static_cast<std::size_t>(row.Finding) < findings_.size()
             ? &findings_[static_cast<std::size_t>(row.Finding)]
             : nullptr;
}

bool ProblemListModel::IsSeen(std::int32_t position) const {
  return std::binary_search(seen_.begin(), seen_.end(), position);
}

bool ProblemListModel::SetSeen(std::int32_t position, bool seen) {
  const auto it = std::lower_bound(seen_.begin(), seen_.end(), position);
  const bool now = it != seen_.end() && *it == position;
  if (now == seen) return false;
  if (seen) seen_.insert(it, position);
  else seen_.erase(it);
  return true;
}

void ProblemListModel::RestoreSeen(std::vector<std::int32_t> positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  std::erase_if(positions, [](std::int32_t p) { return p < 0; });
  seen_ = std::move(positions);
}

namespace {

// The chart number and name of a row's receipt, CP932: its own for a
// receipt with findings, the index's for a clean one.
struct RowNames {
  std::string_view Chart, Patient, Number;
};

}  // namespace

std::vector<WorklistRow> ProblemListModel::Worklist(const ReceiptIndex* index) const {
  std::vector<WorklistRow> rows;
  const bool allKinds = std::all_of(ShownKinds.begin(), ShownKinds.end(), [](bool on) { return on; });
  const bool named = index && index->size() >= static_cast<std::size_t>(checked_);
  const bool clean = !OnlyWithProblems && Severities == SeverityFilter::Any && allKinds && (named || Search.empty());
  auto passes = [&](std::int32_t position) { return !OnlyUnseen || !IsSeen(position); };
  std::int32_t next = 0;
  auto cleanUpTo = [&](std::int32_t end) {
    for (; clean && next < end; ++next) {
      if (named) {
        const ReceiptIndexEntry e = (*index)[static_cast<std::size_t>(next)];
        if (!MatchesSearch(e.ChartNumber, e.PatientName, Search)) continue;
      }
      if (passes(next)) rows.push_back({next, -1});
    }
  };
  std::int32_t problem = -1;
  bool receiptMatches = false;
  for (std::size_t i = 0; i < findings_.size(); ++i) {
    const ProblemFinding& f = findings_[i];
    const ProblemReceipt& r = receipts_[static_cast<std::size_t>(f.Problem)];
    if (f.Problem != problem) {
      problem = f.Problem;
      cleanUpTo(r.Position);
      next = r.Position + 1;
      receiptMatches = MatchesSearch(r.ChartNumber, r.PatientName, Search);
    }
    if (!ShownKinds[static_cast<std::size_t>(f.Kind)]) continue;
    const Severity level = SeverityOf(f.Kind);
    if (Severities == SeverityFilter::Errors && level != Severity::Error) continue;
    if (Severities == SeverityFilter::Warnings && level != Severity::Warning) continue;
    if (!receiptMatches && (Search.empty() || !ContainsChars(NoteOf(f), Search))) continue;
    if (!passes(r.Position)) continue;
    rows.push_back({r.Position, static_cast<std::int32_t>(i)});
  }
  cleanUpTo(checked_);

  if (sortColumn_ == WorklistColumn::Receipt && !sortDescending_) return rows;  // file order already
  auto names = [&](const WorklistRow& row) -> RowNames {
    if (const ProblemFinding* f = FindingOf(row)) {
      const ProblemReceipt& r = receipts_[static_cast<std::size_t>(f->Problem)];
      return {r.ChartNumber, r.PatientName, r.ReceiptNumber};
    }
    if (named) {
      const ReceiptIndexEntry e = (*index)[static_cast<std::size_t>(row.Position)];
      return {e.ChartNumber, e.PatientName, {}};
    }
    return {};
  };
  // -1, 0, 1 as a is before, beside or after b in the column, ascending.
  auto compare = [&](const WorklistRow& a, const WorklistRow& b) -> int {
    const ProblemFinding* fa = FindingOf(a);
    const ProblemFinding* fb = FindingOf(b);
    auto three = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (sortColumn_) {
      case WorklistColumn::Seen: return three(IsSeen(a.Position), IsSeen(b.Position));
      case WorklistColumn::Receipt: return three(a.Position, b.Position);
      case WorklistColumn::Chart: {
        // Chart numbers as numbers where both are digits, so 9 goes before 10.
        const std::string_view ca = names(a).Chart, cb = names(b).Chart;
        const bool digits = !ca.empty() && !cb.empty() &&
                            ca.find_first_not_of("0123456789") == std::string_view::npos &&
                            cb.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits && ca.size() != cb.size()) return three(ca.size(), cb.size());
        return three(ca, cb);
      }
      case WorklistColumn::Patient: return three(names(a).Patient, names(b).Patient);
      case WorklistColumn::Kind:
        return three(fa ? static_cast<int>(fa->Kind) : -1, fb ? static_cast<int>(fb->Kind) : -1);
      case WorklistColumn::Severity:
        return three(fa ? static_cast<int>(SeverityOf(fa->Kind)) : 2, fb ? static_cast<int>(SeverityOf(fb->Kind)) : 2);
      case WorklistColumn::Line: return three(fa ? fa->Line : 0, fb ? fb->Line : 0);
      case WorklistColumn::Note:
        return three(fa ? NoteOf(*fa) : std::string_view(), fb ? NoteOf(*fb) : std::string_view());
    }
    return 0;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const WorklistRow& a, const WorklistRow& b) {
    const int c = compare(a, b);
    return sortDescending_ ? c > 0 : c < 0;
  });
  return rows;
}

WorklistCells ProblemListModel::Cells(const WorklistRow& row, const ReceiptIndex* index) const {
  WorklistCells cells;
  cells.Seen = IsSeen(row.Position);
  cells.Receipt = row.Position + 1;
  const std::string position = std::to_string(row.Position + 1);
  if (const ProblemFinding* f = FindingOf(row)) {
    const ProblemReceipt& r = receipts_[static_cast<std::size_t>(f->Problem)];
    if (r.ReceiptNumber != position) cells.ReceiptNumber = ToUtf8(r.ReceiptNumber);
    cells.Chart = ToUtf8(r.ChartNumber);
    cells.Patient = ToUtf8(r.PatientName);
    const FindingKindRow& kind = KindRow(f->Kind);
    cells.KindText = std::string(kind.Column);
    cells.KindTip = std::string(kind.ColumnTip);
    cells.Error = kind.Level == Severity::Error;
    cells.SeverityText = cells.Error ? "エラー" : "警告";
    cells.Line = std::to_string(f->Line);
    cells.Note = ToUtf8(NoteOf(*f));
  } else if (index && static_cast<std::size_t>(row.Position) < index->size()) {
    const ReceiptIndexEntry e = (*index)[static_cast<std::size_t>(row.Position)];
    if (std::to_string(e.ReceiptNumber) != position) cells.ReceiptNumber = std::to_string(e.ReceiptNumber);
    cells.Chart = ToUtf8(std::string(e.ChartNumber));
    cells.Patient = ToUtf8(std::string(e.PatientName));
  }
  return cells;
}

bool ProblemListModel::ShowIn(Form1Model& form, const WorklistRow& row) const {
  const ProblemFinding* f = FindingOf(row);
  if (!f || (f->DetailRow == 0 && f->DiseaseRow == 0)) return ShowIn(form, row.Position);
  if (row.Position < 0 || row.Position >= checked_) return false;
  const Form1Snapshot shown = form.Snapshot();
  if (shown.ReceiptFileName != fileName_ || row.Position >= shown.ReceiptCount) return false;
  // The finding's own row current; the other grid at the receipt's first concerned row.
  const ProblemReceipt& r = receipts_[static_cast<std::size_t>(f->Problem)];
  form.ShowReceiptAt(row.Position, f->DetailRow ? f->DetailRow : r.FirstDetailRow,
                     f->DiseaseRow ? f->DiseaseRow : r.FirstDiseaseRow);
  return true;
}

std::string WorklistCsv(const ProblemListModel& list, const std::vector<WorklistRow>& rows, const ReceiptIndex* index) {
  // The byte-order mark makes spreadsheets read the Japanese text as UTF-8.
  std::string out = "\xEF\xBB\xBF"
                    "receipt,receipt_number,chart,patient,line,kind,severity,seen,note\r\n";
  auto cell = [&](const std::string& text, bool fromFile) {
    const std::size_t at = out.size();
    out += text;
    CsvInPlace(out, at, fromFile);
  };
  for (const WorklistRow& row : rows) {
    const WorklistCells c = list.Cells(row, index);
    const ProblemFinding* f = list.FindingOf(row);
    out += std::to_string(c.Receipt);
    out += ',';
    cell(c.ReceiptNumber, true);
    out += ',';
    cell(c.Chart, true);
    out += ',';
    cell(c.Patient, true);
    out += ',';
    out += c.Line;
    out += ',';
    if (f) cell(std::string(FindingKindName(f->Kind)), false);
    out += ',';
    if (f) out += SeverityName(SeverityOf(f->Kind));
    out += ',';
    out += c.Seen ? "1" : "0";
    out += ',';
    // The note names codes and drugs of the file.
    cell(c.Note, true);
    out += "\r\n";
  }
  return out;
}

}  // namespace quillet
