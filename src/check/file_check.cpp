#include "check/file_check.hpp"

#include "check/duplicate_patients.hpp"
#include "platform/cpu_count.hpp"

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace quillet {
namespace {

// Receipts travel in batches: a block of the file's bytes (ClaimFile::NextBlock),
// large enough that a hand-over between threads is rare, small enough that
// the batches in flight hold little memory. The reading thread only finds
// where the block ends and counts its lines; the checking thread cuts it
// into receipts that view its bytes.
struct Batch {
  ClaimFile::ReceiptBlock block;
  // Without a formatter, the receipts cut from the block, for the reading
  // thread (with one, they stay on the checking thread: CheckRoom::receipts).
  std::vector<Receipt> receipts;  // storage reused from batch to batch
  // What the reading thread needs of each receipt for its duplicate: gathered
  // here, side by side, so that it reads no receipt another thread made.
  struct Tag {
    std::int64_t ReLine = 0, FilePosition = 0;  // of its RE line
    std::string_view ChartNumber, PatientName;  // views of the block
  };
  std::vector<Tag> tags;
  // Without a formatter, each receipt's findings for the reading thread; with
  // one, they never leave the checking thread (CheckRoom::findings).
  std::vector<std::vector<Finding>> findings;
  std::vector<PatientKeys> keys;
  // With a formatter: what it made of the batch's findings, one receipt after
  // another, and for each receipt where its duplicate would stand and where it ends.
  std::string text;
  std::vector<std::size_t> middles, ends;
  // Gathered here for the reading thread, which reads them and no more:
  // each receipt's lines of the file records and its findings' kinds,
  // one receipt after another (receipt i's end at [i]).
  std::vector<ClaimFile::RecordLine> records;
  std::vector<std::size_t> recordEnds;
  std::vector<FindingKind> kinds;
  std::vector<std::size_t> kindEnds;
  std::size_t count = 0;
  Status cut;  // a line too long or a receipt of too many lines, after receipts[count - 1]
  bool checked = false;
  std::exception_ptr error;  // what the check of receipt errorAt threw
  std::size_t errorAt = 0;
};

// Where a DuplicatePatient finding, which stands on the RE line, goes among
// the receipt's findings: after those on lines up to it.
std::size_t DuplicateAt(const Receipt& receipt, const std::vector<Finding>& findings) {
  const std::int64_t line = receipt.RE().LineNumber();
  return static_cast<std::size_t>(
      std::upper_bound(findings.begin(), findings.end(), line,
                       [](std::int64_t l, const Finding& f) { return l < f.Line; }) -
      findings.begin());
}

// Formats the findings in two parts, before and after the duplicate's place;
// gives the end of the first.
std::size_t FormatReceipt(const FormatFindings& format, const Receipt& receipt, const std::vector<Finding>& findings,
                          std::string& out) {
  if (findings.empty()) return out.size();
  const std::size_t at = DuplicateAt(receipt, findings);
  const std::span<const Finding> all(findings);
  if (at > 0) format(receipt, all.first(at), out);
  const std::size_t middle = out.size();
  if (at < all.size()) format(receipt, all.subspan(at), out);
  return middle;
}

// What a checking thread works in, its own from batch to batch.
struct CheckRoom {
  CheckScratch scratch;
  // With a formatter, the receipts of the batch being checked: storage that
  // stays in this thread's cache from batch to batch.
  std::vector<Receipt> receipts;
  // With a formatter, the findings of the receipt being checked: made,
  // formatted and let go on this one thread, so that the heap a finding's
  // texts take is given back where it was taken, and used again for the next
  // receipt's (a finding let go on another thread costs the allocator far more).
  std::vector<Finding> findings;
};

void CheckBatch(const ClaimFile& file, Batch& batch, const Masters& masters, const CheckSettings& settings,
                CheckRoom& room, const FormatFindings* format) {
  std::size_t i = 0;
  const bool keys = settings.On(FindingKind::DuplicatePatient);
  batch.text.clear();
  try {
    std::vector<Receipt>& receipts = format ? room.receipts : batch.receipts;
    batch.cut = file.CutReceipts(batch.block, receipts, batch.count);
    if (batch.keys.size() < batch.count) {
      if (!format) batch.findings.resize(batch.count);
      batch.keys.resize(batch.count);
      batch.tags.resize(batch.count);
      batch.middles.resize(batch.count);
      batch.ends.resize(batch.count);
      batch.recordEnds.resize(batch.count);
      batch.kindEnds.resize(batch.count);
    }
    batch.records.clear();
    batch.kinds.clear();
    for (; i < batch.count; ++i) {
      Receipt& receipt = receipts[i];
      receipt.Finish();
      ClaimFile::GatherRecordLines(receipt, batch.records);
      batch.recordEnds[i] = batch.records.size();
      std::vector<Finding>& findings = format ? room.findings : batch.findings[i];
      findings.clear();
      CheckReceipt(receipt, masters, findings, room.scratch, settings);
      for (const Finding& f : findings) batch.kinds.push_back(f.Kind);
      batch.kindEnds[i] = batch.kinds.size();
      if (keys) MakePatientKeys(receipt, batch.keys[i]);
      // Where its RE line stands in the file: its place in the block.
      const ClaimRecord& re = receipt.Lines().front();
      batch.tags[i] = {receipt.RE().LineNumber(), batch.block.FilePosition + (re.Text().data() - batch.block.Data.get()),
                       receipt.ChartNumber(), receipt.PatientName()};
      if (format) {
        batch.middles[i] = FormatReceipt(*format, receipt, findings, batch.text);
        batch.ends[i] = batch.text.size();
      }
    }
  } catch (...) {
    // Thrown where a check on this thread would throw: after the receipts before it.
    batch.error = std::current_exception();
    batch.errorAt = i;
  }
}

// Checkers on threads of their own; the caller reads the file and visits.
class CheckerPool {
 public:
  CheckerPool(unsigned threads, const ClaimFile& file, const Masters& masters, const CheckSettings& settings,
              const FormatFindings* format)
      : file_(file), masters_(masters), settings_(settings), format_(format) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~CheckerPool() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      todo_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  CheckerPool(const CheckerPool&) = delete;
  CheckerPool& operator=(const CheckerPool&) = delete;

  void Submit(Batch& batch) {
    {
      std::lock_guard lock(mutex_);
      batch.checked = false;
      batch.error = nullptr;
      todo_.push_back(&batch);
    }
    wake_.notify_one();
  }
  // Waits for the batch to be checked, checking batches still waiting in the
  // meantime: the caller's thread is one of the checkers, not a sleeper.
  void Wait(const Batch& batch) {
    std::unique_lock lock(mutex_);
    while (!batch.checked) {
      if (todo_.empty()) {
        done_.wait(lock, [&] { return batch.checked || !todo_.empty(); });
        continue;
      }
      Batch* other = todo_.front();
      todo_.pop_front();
      lock.unlock();
      CheckBatch(file_, *other, masters_, settings_, waiterRoom_, format_);
      lock.lock();
      other->checked = true;
    }
  }

 private:
  void Work() {
    CheckRoom room;  // this thread's own
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return closing_ || !todo_.empty(); });
        if (closing_) return;
        batch = todo_.front();
        todo_.pop_front();
      }
      CheckBatch(file_, *batch, masters_, settings_, room, format_);
      {
        std::lock_guard lock(mutex_);
        batch->checked = true;
      }
      done_.notify_one();  // only the reading thread waits for batches
    }
  }

  const ClaimFile& file_;  // cuts the blocks: only what stays put while the pass reads
  const Masters& masters_;
  const CheckSettings& settings_;
  const FormatFindings* format_;  // null: the findings are handed on as they are
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Batch*> todo_;
  bool closing_ = false;
  CheckRoom waiterRoom_;  // the waiting thread's, which checks too (one thread waits)
  std::vector<std::thread> threads_;
};

// Checkers beyond this many stop helping: the one thread that reads the file
// and hands the receipts on in file order is then what the pass waits for
// (bench: BM_HospitalCliCheck with QUILLET_THREADS from 1 to 15 levels off
// from 6 on; the heap for the batches in flight grows with every thread).
constexpr unsigned kMostThreads = 8;
// A number of threads asked for beyond any machine's is a mistake, not a wish.
constexpr unsigned kMostThreadsAsked = 256;

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Hands a receipt on: its findings, the formatted text of them when there is
// a formatter, and its DuplicatePatient finding (null when it has none).
// `textEnds`: the text of the next receipt does not follow this one's in memory,
// which does not outlive the call.
// `receipt` and `findings` are null with a formatter: they stayed on the
// checking thread.
using Hand = std::function<bool(std::int32_t position, const Batch::Tag& tag, Receipt* receipt,
                                std::vector<Finding>* findings, std::span<const FindingKind> kinds,
                                std::string_view before, const Finding* duplicate, std::string_view after,
                                bool textEnds)>;

// The pass, with or without a formatter. The duplicate-patient table is
// walked here, on the caller's thread, in file order.
Status Pass(ClaimFile& file, const Masters& masters, const FormatFindings* format, const Hand& hand,
            const std::atomic<bool>* cancel, const CheckSettings& settings, unsigned threads) {
  if (!file.IsOpen()) return {};
  file.StartBlockPass();
  const bool duplicatesOn = settings.On(FindingKind::DuplicatePatient);
  DuplicatePatients duplicates(file.Reader().Path());
  Finding duplicate;
  auto duplicateOf = [&](const Batch& batch, std::size_t i) -> const Finding* {
    if (!duplicatesOn) return nullptr;
    const Batch::Tag& tag = batch.tags[i];
    return duplicates.Check(batch.block.FirstPosition + static_cast<std::int32_t>(i), tag.ReLine, tag.FilePosition,
                            tag.ChartNumber, tag.PatientName, batch.keys[i], duplicate)
               ? &duplicate
               : nullptr;
  };
  // Hands on a checked batch in file order; false when the pass ends with it
  // (`ended` then says how: Ok for a stop asked for).
  Status ended;
  auto handBatch = [&](Batch& batch) -> bool {
    constexpr std::size_t kAhead = 4;  // receipts whose duplicate lookups are loaded ahead
    const std::size_t usable = batch.error ? batch.errorAt : batch.count;
    if (duplicatesOn)
      for (std::size_t i = 0; i < std::min(kAhead, usable); ++i) duplicates.Prefetch(batch.keys[i]);
    const std::string_view text(batch.text);
    for (std::size_t i = 0; i < batch.count; ++i) {
      if (batch.error && i == batch.errorAt) std::rethrow_exception(batch.error);
      if (duplicatesOn && i + kAhead < usable) duplicates.Prefetch(batch.keys[i + kAhead]);
      const std::int32_t position = batch.block.FirstPosition + static_cast<std::int32_t>(i);
      const std::span<const ClaimFile::RecordLine> records(batch.records);
      const std::size_t recordsFrom = i == 0 ? 0 : batch.recordEnds[i - 1];
      file.NoteReceipt(position, records.subspan(recordsFrom, batch.recordEnds[i] - recordsFrom));
      const std::span<const FindingKind> kinds(batch.kinds);
      const std::size_t kindsFrom = i == 0 ? 0 : batch.kindEnds[i - 1];
      const Finding* found = duplicateOf(batch, i);
      std::string_view before, after;
      if (format) {
        const std::size_t start = i == 0 ? 0 : batch.ends[i - 1];
        before = text.substr(start, batch.middles[i] - start);
        after = text.substr(batch.middles[i], batch.ends[i] - batch.middles[i]);
      }
      const std::span<const FindingKind> receiptKinds = kinds.subspan(kindsFrom, batch.kindEnds[i] - kindsFrom);
      if (Cancelled(cancel) ||
          !hand(position, batch.tags[i], format ? nullptr : &batch.receipts[i], format ? nullptr : &batch.findings[i],
                receiptKinds, before, found, after, i + 1 == batch.count))
        return false;
    }
    if (batch.error) std::rethrow_exception(batch.error);
    if (!batch.cut) {
      ended = batch.cut;
      return false;
    }
    return true;
  };
  // Receipts are judged each on its own, so they are checked in parallel
  // while this thread reads the file and hands the results on in file order.
  if (threads == 0) threads = CheckThreads();
  if (threads == 1) {
    Batch batch;
    CheckRoom room;
    while (!Cancelled(cancel) && file.NextBlock(batch.block)) {
      CheckBatch(file, batch, masters, settings, room, format);
      if (!handBatch(batch)) return ended;
    }
    return Cancelled(cancel) ? Status{} : file.PassStatus();
  }
  // Room for four batches a thread: while this thread is away (checking a
  // batch itself, or not run at all on a busy machine) the checkers go on
  // with batches already read (bench: BM_HospitalCliCheck, twice the room
  // gave 1.4 times the speed under load). The heap grows with every batch:
  // its block and its text, and without a formatter its receipts and findings.
  std::vector<Batch> ring(4 * threads + 1);
  // The reading thread checks too while it waits: one checker fewer than cores.
  CheckerPool pool(threads - 1, file, masters, settings, format);
  std::size_t read = 0, visited = 0;  // batches read and visited so far
  bool end = false;
  for (;;) {
    while (!end && read - visited < ring.size()) {
      Batch& batch = ring[read % ring.size()];
      if (!file.NextBlock(batch.block)) {
        end = true;
        break;
      }
      pool.Submit(batch);
      ++read;
    }
    // Every receipt read before a failed read is handed on; then the error.
    if (visited == read) return file.PassStatus();
    Batch& batch = ring[visited % ring.size()];
    pool.Wait(batch);
    if (!handBatch(batch)) return ended;
    ++visited;
  }
}

}  // namespace

unsigned CheckThreads() {
  if (const char* asked = std::getenv("QUILLET_THREADS"); asked && *asked) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(asked, &end, 10);
    if (*end == '\0' && n >= 1 && n <= kMostThreadsAsked) return static_cast<unsigned>(n);
  }
  return std::min(UsableCpuCount(), kMostThreads);
}

Status CheckEveryReceipt(ClaimFile& file, const Masters& masters,
                         const std::function<bool(const Receipt&, const std::vector<Finding>&)>& visit,
                         const std::atomic<bool>* cancel, const CheckSettings& settings, unsigned threads) {
  return Pass(
      file, masters, nullptr,
      [&](std::int32_t, const Batch::Tag&, Receipt* receipt, std::vector<Finding>* findings,
          std::span<const FindingKind>, std::string_view, const Finding* duplicate, std::string_view, bool) {
        // Among the receipt's findings where its RE line stands.
        if (duplicate) findings->insert(findings->begin() + DuplicateAt(*receipt, *findings), *duplicate);
        return visit(*receipt, *findings);
      },
      cancel, settings, threads);
}

Status CheckAndFormatEveryReceipt(ClaimFile& file, const Masters& masters, const FormatFindings& format,
                                  const std::function<bool(const FormattedReceipt&)>& write,
                                  const std::atomic<bool>* cancel, const CheckSettings& settings, unsigned threads) {
  return Pass(
      file, masters, &format,
      [&](std::int32_t position, const Batch::Tag& tag, Receipt*, std::vector<Finding>*,
          std::span<const FindingKind> kinds, std::string_view before, const Finding* duplicate, std::string_view after,
          bool textEnds) {
        return write(FormattedReceipt{position, tag.ChartNumber, tag.PatientName, kinds, before, duplicate, after,
                                      textEnds});
      },
      cancel, settings, threads);
}

}  // namespace quillet
