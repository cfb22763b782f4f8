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

// What a hospital's list costs a finding and a receipt with findings.
static_assert(sizeof(ProblemFinding) == 12);
static_assert(sizeof(ProblemReceipt) == 24);

TextBlocks::Place TextBlocks::Add(std::string_view text) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
    blocks_.emplace_back().reserve(std::max(kBlock, text.size()));
  }
  std::string& block = blocks_.back();
  const Place place{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size())};
  block.append(text);
  return place;
}

std::size_t TextBlocks::MemoryBytes() const {
  std::size_t bytes = blocks_.capacity() * sizeof(std::string);
  for (const std::string& b : blocks_) bytes += b.capacity();
  return bytes;
}

namespace {

// FNV-1a, for the note table's lookup.
std::uint32_t NoteHash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

std::uint32_t NoteTable::Add(std::string_view note) {
  if (2 * (used_ + 1) > slots_.size()) {  // at most half full
    std::vector<std::uint32_t> grown(std::max<std::size_t>(1024, 2 * slots_.size()));
    for (std::uint32_t id : slots_) {
      if (id == 0) continue;
      std::size_t i = entries_[id - 1].Hash & (grown.size() - 1);
      while (grown[i] != 0) i = (i + 1) & (grown.size() - 1);
      grown[i] = id;
    }
    slots_.swap(grown);
  }
  const std::uint32_t hash = NoteHash(note);
  for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    const std::uint32_t id = slots_[i];
    if (id == 0) {
      Entry& e = entries_.emplace_back();
      e.At = texts_.Add(note);
      e.Size = static_cast<std::uint32_t>(note.size());
      e.Hash = hash;
      slots_[i] = static_cast<std::uint32_t>(entries_.size());
      ++used_;
      return static_cast<std::uint32_t>(entries_.size() - 1);
    }
    const Entry& e = entries_[id - 1];
    if (e.Hash == hash && texts_.View(e.At, e.Size) == note) return id - 1;
  }
}

std::string_view ProblemListModel::TextOf(const ProblemReceipt& r, int n) const {
  const std::string_view sizes = texts_.View(r.Texts, 6);
  std::size_t at = 6, size = 0;
  for (int i = 0; i <= n; ++i) {
    at += size;
    size = static_cast<unsigned char>(sizes[2 * i]) | static_cast<std::size_t>(static_cast<unsigned char>(sizes[2 * i + 1])) << 8;
    if (size == kNumberIsPlace) size = 0;  // not kept
  }
  return texts_.View(r.Texts, at + size).substr(at);
}

std::string ProblemListModel::NumberOf(const ProblemReceipt& r) const {
  const std::string_view sizes = texts_.View(r.Texts, 2);
  if (sizes == "\xFF\xFF") return std::to_string(r.Position + 1);
  return std::string(TextOf(r, 0));
}

std::size_t ProblemListModel::ReceiptOf(std::size_t finding) const {
  // The last receipt whose findings start at or before it.
  std::size_t low = 0, high = receipts_.size();
  while (high - low > 1) {
    const std::size_t mid = low + (high - low) / 2;
    if (receipts_[mid].FirstFinding <= finding) low = mid;
    else high = mid;
  }
  return low;
}

ProblemListModel::FindingRange ProblemListModel::FindingsOf(std::size_t problem) const {
  const std::size_t first = receipts_[problem].FirstFinding;
  const std::size_t end = problem + 1 < receipts_.size() ? receipts_[problem + 1].FirstFinding : findings_.size();
  return {first, end};
}

namespace {

std::size_t ProblemOf(const BlockVector<ProblemReceipt>& receipts, const ProblemReceipt& r) {
  // The receipt is one of the list's: found by its position, the list being in file order.
  std::size_t low = 0, high = receipts.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (receipts[mid].Position < r.Position) low = mid + 1;
    else high = mid;
  }
  return low;
}

}  // namespace

std::int32_t ProblemListModel::CountOf(const ProblemReceipt& r, FindingKind kind) const {
  const FindingRange range = FindingsOf(ProblemOf(receipts_, r));
  std::int32_t n = 0;
  for (std::size_t i = range.First; i < range.End; ++i) n += findings_[i].Kind() == kind;
  return n;
}

std::int32_t ProblemListModel::CountOf(const ProblemReceipt& r, Severity severity) const {
  const FindingRange range = FindingsOf(ProblemOf(receipts_, r));
  std::int32_t n = 0;
  for (std::size_t i = range.First; i < range.End; ++i) n += SeverityOf(findings_[i].Kind()) == severity;
  return n;
}

std::int32_t ProblemListModel::TotalOf(const ProblemReceipt& r) const {
  const FindingRange range = FindingsOf(ProblemOf(receipts_, r));
  return static_cast<std::int32_t>(range.End - range.First);
}

std::int32_t ProblemListModel::FirstDetailRowOf(const ProblemReceipt& r) const {
  const FindingRange range = FindingsOf(ProblemOf(receipts_, r));
  for (std::size_t i = range.First; i < range.End; ++i)
    if (const std::int32_t row = findings_[i].DetailRow()) return row;
  return 0;
}

std::int32_t ProblemListModel::FirstDiseaseRowOf(const ProblemReceipt& r) const {
  const FindingRange range = FindingsOf(ProblemOf(receipts_, r));
  for (std::size_t i = range.First; i < range.End; ++i)
    if (const std::int32_t row = findings_[i].DiseaseRow()) return row;
  return 0;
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
  texts_.clear();
  totals_ = {};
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
    std::string texts;  // a receipt's texts, one after another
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
              r.FirstFinding = static_cast<std::uint32_t>(outcome.Findings.size());
              r.ReLine = receipt.RE().LineNumber();
              {
                // Cut to what their sizes hold (a field is shorter than a line anyway).
                constexpr std::size_t kMost = kNumberIsPlace - 1;
                std::string_view number = CutChars(receipt.RE().Field(re::ReceiptNumber), kMost);
                const bool place = number == std::to_string(receipt.Position + 1);
                if (place) number = {};
                const std::string_view chart = CutChars(receipt.ChartNumber(), kMost);
                const std::string_view name = CutChars(receipt.PatientName(), kMost);
                texts.clear();
                for (const std::string_view part : {number, chart, name}) {
                  texts += static_cast<char>(part.size() & 0xFF);
                  texts += static_cast<char>(part.size() >> 8);
                }
                if (place) texts[0] = texts[1] = static_cast<char>(0xFF);
                texts.append(number).append(chart).append(name);
                r.Texts = outcome.Texts.Add(texts);
              }
              std::optional<ReceiptLayout> layout;  // made for a receipt with findings only
              // The diseases a flagged drug was judged against, for its note.
              std::optional<ReceiptJudgement> judged;
              for (const Finding& f : findings) {
                ++outcome.Totals[static_cast<std::size_t>(f.Kind)];
                ProblemFinding& listed = outcome.Findings.emplace_back();
                listed.KindAndRow = static_cast<std::uint32_t>(f.Kind);
                // A finding lies in its receipt, of at most ClaimFile::kMaxReceiptLines lines.
                const std::int64_t fromRe = f.Line - r.ReLine;
                listed.FromReLine = fromRe >= INT32_MIN && fromRe <= INT32_MAX ? static_cast<std::int32_t>(fromRe) : 0;
                static const std::vector<std::int32_t> none;
                const std::vector<std::int32_t>* diseases = &none;
                if (f.Kind == FindingKind::NotIndicated || f.Kind == FindingKind::Contraindicated) {
                  if (!judged) judged.emplace(JudgeReceipt(receipt, masters, settings));
                  diseases = &judged->DiseasesFor(receipt, f);
                }
                listed.Note = outcome.Notes.Add(FindingExplanation(f, masters.Diseases, *diseases));
                // The totals grid and the boxes show with any receipt.
                if (f.OnHeader()) continue;
                if (!layout) layout.emplace(receipt);
                const FindingPlace at = PlaceOf(*layout, f);
                if (at.Grid != LayoutGrid::Disease && at.Grid != LayoutGrid::Detail) continue;
                // A row the bits cannot hold is left out: no grid has that many rows.
                if (at.Row <= 0 || at.Row >= (1 << 23)) continue;
                listed.KindAndRow |= (at.Grid == LayoutGrid::Disease ? 0x100u : 0u) | (static_cast<std::uint32_t>(at.Row) << 9);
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
        outcome.Notes.Finish();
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
  texts_ = std::move(outcome_.Texts);
  findings_ = std::move(outcome_.Findings);
  notes_ = std::move(outcome_.Notes);
  totals_ = outcome_.Totals;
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
    if (Severities != SeverityFilter::Any) {
      const Severity wanted = Severities == SeverityFilter::Errors ? Severity::Error : Severity::Warning;
      const FindingRange range = FindingsOf(i);
      bool any = false;
      for (std::size_t f = range.First; f < range.End && !any; ++f) any = SeverityOf(findings_[f].Kind()) == wanted;
      if (!any) continue;
    }
    if (!MatchesSearch(ChartOf(r), PatientOf(r), Search)) continue;
    rows.push_back({r.Position, static_cast<std::int32_t>(i)});
  }
  cleanUpTo(checked_);
  return rows;
}

std::string ProblemListModel::FileNote() const { return FileFindingsNote(fileFindings_); }

std::array<std::int64_t, kFindingKinds.size()> ProblemListModel::Totals() const {
  std::array<std::int64_t, kFindingKinds.size()> totals = totals_;
  for (const Finding& f : fileFindings_) ++totals[static_cast<std::size_t>(f.Kind)];
  return totals;
}

std::int32_t ProblemListModel::ReceiptsWithProblems() const { return static_cast<std::int32_t>(receipts_.size()); }

bool ProblemListModel::ShowIn(Form1Model& form, std::int32_t position) const {
  if (position < 0 || position >= checked_) return false;
  const Form1Snapshot shown = form.Snapshot();
  if (shown.ReceiptFileName != fileName_ || position >= shown.ReceiptCount) return false;
  ProblemReceipt wanted;
  wanted.Position = position;
  const std::size_t at = ProblemOf(receipts_, wanted);
  if (at < receipts_.size() && receipts_[at].Position == position)
    form.ShowReceiptAt(position, FirstDetailRowOf(receipts_[at]), FirstDiseaseRowOf(receipts_[at]));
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
  std::string_view Chart, Patient;
};

}  // namespace

std::vector<WorklistRow> ProblemListModel::Worklist(const ReceiptIndex* index) const {
  std::vector<WorklistRow> rows;
  const bool allKinds = std::all_of(ShownKinds.begin(), ShownKinds.end(), [](bool on) { return on; });
  const bool named = index && index->size() >= static_cast<std::size_t>(checked_);
  const bool clean = !OnlyWithProblems && Severities == SeverityFilter::Any && allKinds && (named || Search.empty());
  auto passes = [&](std::int32_t position) { return !OnlyUnseen || !IsSeen(position); };
  // Room for every row the filters may leave, taken once: a hospital's file
  // lists millions, and growing by doubling would hold twice them for a while.
  const bool filtered = !allKinds || Severities != SeverityFilter::Any || !Search.empty() || OnlyUnseen;
  const std::size_t most = findings_.size() + (clean ? static_cast<std::size_t>(checked_) - receipts_.size() : 0);
  // For an order asked for, each row with its receipt (index in Receipts())
  // for a finding, or its position for a clean receipt: 8 bytes, as a row.
  const bool sorting = !(sortColumn_ == WorklistColumn::Receipt && !sortDescending_);
  struct Sorted {
    std::int32_t Finding;
    std::uint32_t Key;
  };
  std::vector<Sorted> sorted;
  if (sorting) sorted.reserve(most);
  else rows.reserve(most);
  const auto add = [&](WorklistRow row, std::uint32_t problem) {
    if (sorting) sorted.push_back({row.Finding, row.Finding >= 0 ? problem : static_cast<std::uint32_t>(row.Position)});
    else rows.push_back(row);
  };
  std::int32_t next = 0;
  auto cleanUpTo = [&](std::int32_t end) {
    for (; clean && next < end; ++next) {
      if (named) {
        const ReceiptIndexEntry e = (*index)[static_cast<std::size_t>(next)];
        if (!MatchesSearch(e.ChartNumber, e.PatientName, Search)) continue;
      }
      if (passes(next)) add({next, -1}, 0);
    }
  };
  for (std::size_t p = 0; p < receipts_.size(); ++p) {
    const ProblemReceipt& r = receipts_[p];
    cleanUpTo(r.Position);
    next = r.Position + 1;
    const bool receiptMatches = MatchesSearch(ChartOf(r), PatientOf(r), Search);
    const bool receiptPasses = passes(r.Position);
    const FindingRange range = FindingsOf(p);
    for (std::size_t i = range.First; i < range.End; ++i) {
      const ProblemFinding& f = findings_[i];
      if (!ShownKinds[static_cast<std::size_t>(f.Kind())]) continue;
      const Severity level = SeverityOf(f.Kind());
      if (Severities == SeverityFilter::Errors && level != Severity::Error) continue;
      if (Severities == SeverityFilter::Warnings && level != Severity::Warning) continue;
      if (!receiptMatches && (Search.empty() || !ContainsChars(NoteOf(f), Search))) continue;
      if (!receiptPasses) continue;
      add({r.Position, static_cast<std::int32_t>(i)}, static_cast<std::uint32_t>(p));
    }
  }
  cleanUpTo(checked_);
  if (filtered && rows.size() < rows.capacity() / 2) rows.shrink_to_fit();
  if (filtered && sorted.size() < sorted.capacity() / 2) sorted.shrink_to_fit();

  if (!sorting) return rows;  // file order already
  const auto rowOf = [&](const Sorted& s) -> WorklistRow {
    return {s.Finding >= 0 ? receipts_[s.Key].Position : static_cast<std::int32_t>(s.Key), s.Finding};
  };
  auto names = [&](const Sorted& row) -> RowNames {
    if (row.Finding >= 0) {
      const ProblemReceipt& r = receipts_[row.Key];
      return {ChartOf(r), PatientOf(r)};
    }
    if (named) {
      const ReceiptIndexEntry e = (*index)[row.Key];
      return {e.ChartNumber, e.PatientName};
    }
    return {};
  };
  auto lineOf = [&](const Sorted& row) -> std::int64_t {
    if (row.Finding < 0) return 0;
    return receipts_[row.Key].ReLine + findings_[static_cast<std::size_t>(row.Finding)].FromReLine;
  };
  // -1, 0, 1 as a is before, beside or after b in the column, ascending.
  auto compare = [&](const Sorted& sa, const Sorted& sb) -> int {
    const WorklistRow a = rowOf(sa);
    const WorklistRow b = rowOf(sb);
    const ProblemFinding* fa = FindingOf(a);
    const ProblemFinding* fb = FindingOf(b);
    auto three = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (sortColumn_) {
      case WorklistColumn::Seen: return three(IsSeen(a.Position), IsSeen(b.Position));
      case WorklistColumn::Receipt: return three(a.Position, b.Position);
      case WorklistColumn::Chart: {
        // Chart numbers as numbers where both are digits, so 9 goes before 10.
        const std::string_view ca = names(sa).Chart, cb = names(sb).Chart;
        const bool digits = !ca.empty() && !cb.empty() &&
                            ca.find_first_not_of("0123456789") == std::string_view::npos &&
                            cb.find_first_not_of("0123456789") == std::string_view::npos;
        if (digits && ca.size() != cb.size()) return three(ca.size(), cb.size());
        return three(ca, cb);
      }
      case WorklistColumn::Patient: return three(names(sa).Patient, names(sb).Patient);
      case WorklistColumn::Kind:
        return three(fa ? static_cast<int>(fa->Kind()) : -1, fb ? static_cast<int>(fb->Kind()) : -1);
      case WorklistColumn::Severity:
        return three(fa ? static_cast<int>(SeverityOf(fa->Kind())) : 2,
                     fb ? static_cast<int>(SeverityOf(fb->Kind())) : 2);
      case WorklistColumn::Line: return three(lineOf(sa), lineOf(sb));
      case WorklistColumn::Note:
        // The same note is the same text: kept once, named by one number.
        if (fa && fb && fa->Note == fb->Note) return 0;
        return three(fa ? NoteOf(*fa) : std::string_view(), fb ? NoteOf(*fb) : std::string_view());
    }
    return 0;
  };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    const int c = compare(a, b);
    return sortDescending_ ? c > 0 : c < 0;
  });
  rows.reserve(sorted.size());
  for (const Sorted& s : sorted) rows.push_back(rowOf(s));
  return rows;
}

WorklistRows ProblemListModel::Rows(const ReceiptIndex* index) const {
  WorklistRows rows;
  rows.list_ = this;
  const bool allKinds = std::all_of(ShownKinds.begin(), ShownKinds.end(), [](bool on) { return on; });
  // What Worklist gives then: each finding once, in file order.
  const bool clean = !OnlyWithProblems && Severities == SeverityFilter::Any && allKinds &&
                     (Search.empty() || (index && index->size() >= static_cast<std::size_t>(checked_)));
  const bool cleanRows = clean && checked_ > static_cast<std::int32_t>(receipts_.size());
  if (allKinds && Severities == SeverityFilter::Any && Search.empty() && !OnlyUnseen && !cleanRows &&
      sortColumn_ == WorklistColumn::Receipt && !sortDescending_) {
    rows.everyFinding_ = true;
    rows.count_ = findings_.size();
  } else {
    rows.rows_ = Worklist(index);
  }
  return rows;
}

WorklistRow WorklistRows::operator[](std::size_t i) const {
  if (!everyFinding_) return rows_[i];
  // A list checked again since (its findings cleared) until the view takes its rows afresh.
  if (i >= list_->Findings().size()) return {-1, -1};
  return {list_->Receipts()[list_->ReceiptOf(i)].Position, static_cast<std::int32_t>(i)};
}

std::ptrdiff_t WorklistRows::Find(const WorklistRow& row) const {
  if (!everyFinding_) {
    const auto it = std::find(rows_.begin(), rows_.end(), row);
    return it == rows_.end() ? -1 : it - rows_.begin();
  }
  if (row.Finding < 0 || static_cast<std::size_t>(row.Finding) >= size()) return -1;
  return (*this)[static_cast<std::size_t>(row.Finding)] == row ? row.Finding : -1;
}

std::ptrdiff_t WorklistRows::FirstOf(std::int32_t position) const {
  if (!everyFinding_) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].Position == position) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
  // The receipts are in file order, each with its findings in a run.
  const BlockVector<ProblemReceipt>& receipts = list_->Receipts();
  std::size_t low = 0, high = receipts.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (receipts[mid].Position < position) low = mid + 1;
    else high = mid;
  }
  if (low == receipts.size() || receipts[low].Position != position) return -1;
  return static_cast<std::ptrdiff_t>(receipts[low].FirstFinding);
}

std::vector<WorklistRow> WorklistRows::All() const {
  if (!everyFinding_) return rows_;
  std::vector<WorklistRow> all;
  all.reserve(count_);
  // Receipt by receipt: each finding's receipt without a search.
  const BlockVector<ProblemReceipt>& receipts = list_->Receipts();
  for (std::size_t p = 0; p < receipts.size(); ++p) {
    const ProblemListModel::FindingRange range = list_->FindingsOf(p);
    for (std::size_t i = range.First; i < range.End && i < count_; ++i)
      all.push_back({receipts[p].Position, static_cast<std::int32_t>(i)});
  }
  return all;
}

WorklistCells ProblemListModel::Cells(const WorklistRow& row, const ReceiptIndex* index) const {
  WorklistCells cells;
  cells.Seen = IsSeen(row.Position);
  cells.Receipt = row.Position + 1;
  const std::string position = std::to_string(row.Position + 1);
  if (const ProblemFinding* f = FindingOf(row)) {
    const ProblemReceipt& r = receipts_[ReceiptOf(static_cast<std::size_t>(row.Finding))];
    if (const std::string number = NumberOf(r); number != position) cells.ReceiptNumber = ToUtf8(number);
    cells.Chart = ToUtf8(ChartOf(r));
    cells.Patient = ToUtf8(PatientOf(r));
    const FindingKindRow& kind = KindRow(f->Kind());
    cells.KindText = std::string(kind.Column);
    cells.KindTip = std::string(kind.ColumnTip);
    cells.Error = kind.Level == Severity::Error;
    cells.SeverityText = cells.Error ? "エラー" : "警告";
    cells.Line = std::to_string(LineOf(static_cast<std::size_t>(row.Finding)));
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
  if (!f || (f->DetailRow() == 0 && f->DiseaseRow() == 0)) return ShowIn(form, row.Position);
  if (row.Position < 0 || row.Position >= checked_) return false;
  const Form1Snapshot shown = form.Snapshot();
  if (shown.ReceiptFileName != fileName_ || row.Position >= shown.ReceiptCount) return false;
  // The finding's own row current; the other grid at the receipt's first concerned row.
  const ProblemReceipt& r = receipts_[ReceiptOf(static_cast<std::size_t>(row.Finding))];
  form.ShowReceiptAt(row.Position, f->DetailRow() ? f->DetailRow() : FirstDetailRowOf(r),
                     f->DiseaseRow() ? f->DiseaseRow() : FirstDiseaseRowOf(r));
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
    if (f) cell(std::string(FindingKindName(f->Kind())), false);
    out += ',';
    if (f) out += SeverityName(SeverityOf(f->Kind()));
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
