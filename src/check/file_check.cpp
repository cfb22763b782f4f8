#include "check/file_check.hpp"

#include "check/duplicate_patients.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace quillet {
namespace {

// Receipts travel in batches: large enough that a hand-over between threads
// is rare, small enough that the batches in flight hold little memory. A
// batch also ends once it holds kBatchLines lines, so that a file of long
// receipts keeps no more in flight than one of ordinary ones.
constexpr std::size_t kBatchReceipts = 128;
constexpr std::size_t kBatchLines = 16 * 1024;

struct Batch {
  std::vector<Receipt> receipts;  // storage reused from batch to batch
  std::vector<std::vector<Finding>> findings;
  std::vector<PatientKeys> keys;
  std::size_t count = 0;
  bool checked = false;
  std::exception_ptr error;  // what the check of receipt errorAt threw
  std::size_t errorAt = 0;
};

void CheckBatch(Batch& batch, const Masters& masters, const CheckSettings& settings, CheckScratch& scratch) {
  std::size_t i = 0;
  const bool keys = settings.On(FindingKind::DuplicatePatient);
  try {
    for (; i < batch.count; ++i) {
      batch.receipts[i].Finish();
      batch.findings[i].clear();
      CheckReceipt(batch.receipts[i], masters, batch.findings[i], scratch, settings);
      if (keys) MakePatientKeys(batch.receipts[i], batch.keys[i]);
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
  CheckerPool(unsigned threads, const Masters& masters, const CheckSettings& settings)
      : masters_(masters), settings_(settings) {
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
      CheckBatch(*other, masters_, settings_, waiterScratch_);
      lock.lock();
      other->checked = true;
    }
  }

 private:
  void Work() {
    CheckScratch scratch;  // this thread's own
    for (;;) {
      Batch* batch = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return closing_ || !todo_.empty(); });
        if (closing_) return;
        batch = todo_.front();
        todo_.pop_front();
      }
      CheckBatch(*batch, masters_, settings_, scratch);
      {
        std::lock_guard lock(mutex_);
        batch->checked = true;
      }
      done_.notify_one();  // only the reading thread waits for batches
    }
  }

  const Masters& masters_;
  const CheckSettings& settings_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Batch*> todo_;
  bool closing_ = false;
  CheckScratch waiterScratch_;  // the waiting thread's, which checks too (one thread waits)
  std::vector<std::thread> threads_;
};

// Reads up to a batch of receipts; false when the file had none left.
bool ReadBatch(ClaimFile& file, Batch& batch) {
  if (batch.receipts.size() < kBatchReceipts) {
    batch.receipts.resize(kBatchReceipts);
    batch.findings.resize(kBatchReceipts);
    batch.keys.resize(kBatchReceipts);
  }
  batch.count = 0;
  std::size_t lines = 0;
  // Cut by the checker (CheckBatch): this thread only reads.
  while (batch.count < kBatchReceipts && lines < kBatchLines && file.NextReceiptLines(batch.receipts[batch.count]))
    lines += batch.receipts[batch.count++].Lines().size();
  return batch.count > 0;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Adds the DuplicatePatient finding of a receipt, on the caller's thread in
// file order, where its RE line stands among its findings.
void AddDuplicate(DuplicatePatients& duplicates, const Receipt& receipt, const PatientKeys& keys,
                  std::vector<Finding>& findings) {
  Finding duplicate;
  if (!duplicates.Check(receipt, keys, duplicate)) return;
  const auto at = std::upper_bound(findings.begin(), findings.end(), duplicate.Line,
                                   [](std::int64_t line, const Finding& f) { return line < f.Line; });
  findings.insert(at, std::move(duplicate));
}

}  // namespace

Status CheckEveryReceipt(ClaimFile& file, const Masters& masters,
                         const std::function<bool(const Receipt&, const std::vector<Finding>&)>& visit,
                         const std::atomic<bool>* cancel, const CheckSettings& settings) {
  if (!file.IsOpen()) return {};
  file.StartPass();
  const bool duplicatesOn = settings.On(FindingKind::DuplicatePatient);
  DuplicatePatients duplicates;
  // Receipts are judged each on its own, so they are checked in parallel
  // while this thread reads the file and hands the results on in file order.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  if (threads == 1) {
    Receipt receipt;
    std::vector<Finding> findings;
    CheckScratch scratch;
    PatientKeys keys;
    while (!Cancelled(cancel) && file.NextReceipt(receipt)) {
      findings.clear();
      CheckReceipt(receipt, masters, findings, scratch, settings);
      if (duplicatesOn) {
        MakePatientKeys(receipt, keys);
        AddDuplicate(duplicates, receipt, keys, findings);
      }
      if (!visit(receipt, findings)) return {};
    }
    return Cancelled(cancel) ? Status{} : file.PassStatus();
  }
  std::vector<Batch> ring(2 * threads + 1);
  // The reading thread checks too while it waits: one checker fewer than cores.
  CheckerPool pool(threads - 1, masters, settings);
  std::size_t read = 0, visited = 0;  // batches read and visited so far
  bool end = false;
  for (;;) {
    while (!end && read - visited < ring.size()) {
      Batch& batch = ring[read % ring.size()];
      if (!ReadBatch(file, batch)) {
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
    constexpr std::size_t kAhead = 4;  // receipts whose duplicate lookups are loaded ahead
    if (duplicatesOn)
      for (std::size_t i = 0; i < std::min(kAhead, batch.count); ++i)
        if (!batch.error || i < batch.errorAt) duplicates.Prefetch(batch.keys[i]);
    for (std::size_t i = 0; i < batch.count; ++i) {
      if (batch.error && i == batch.errorAt) std::rethrow_exception(batch.error);
      if (duplicatesOn && i + kAhead < batch.count && (!batch.error || i + kAhead < batch.errorAt))
        duplicates.Prefetch(batch.keys[i + kAhead]);
      if (duplicatesOn) AddDuplicate(duplicates, batch.receipts[i], batch.keys[i], batch.findings[i]);
      if (Cancelled(cancel) || !visit(batch.receipts[i], batch.findings[i])) return {};
    }
    ++visited;
  }
}

}  // namespace quillet
