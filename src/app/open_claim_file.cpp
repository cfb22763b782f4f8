// The open claim file: its receipt index, what the check finds of the file as
// a whole, and the uncoded-items list.
#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "app/open_claim.hpp"
#include "check/file_findings.hpp"
#include "platform/file_replace.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// The places of the receipts as the index knows them, for a duplicate table
// over the indexed file: the table then keeps none of its own.
DuplicatePatients::PlaceLookup PlacesOf(const ReceiptIndex& index) {
  return [&index](std::int32_t position) -> DuplicatePatients::ReceiptPlace {
    if (position < 0 || static_cast<std::size_t>(position) >= index.size()) return {};
    const ReceiptIndexEntry e = index[static_cast<std::size_t>(position)];
    return {e.FilePosition, e.LineNumber};
  };
}

// The duplicate-patient findings of the whole file, in file order; false when
// the file could not be read to its end or the pass was cancelled. Two
// threads: one reads the receipts and makes their keys, the other matches
// them in file order (a lookup in a table of every patient is a cache miss
// each), a batch of receipts apart.
bool FindDuplicates(const std::filesystem::path& path, const ReceiptIndex& index, const std::atomic<bool>& cancel,
                    std::vector<Finding>& found) {
  ClaimFile file;
  if (!file.Open(path)) return false;
  constexpr std::size_t kBatch = 512;
  // What the matching needs of a receipt; the receipts themselves stay with the reader.
  struct Read {
    std::int32_t Position = 0;
    std::int64_t Line = 0;
    std::int64_t FilePosition = 0;
    std::string ChartNumber, PatientName;
    PatientKeys Keys;
  };
  // Apart in memory: each thread writes its own batch's fields.
  struct alignas(64) Batch {
    std::vector<Read> Receipts{kBatch};
    std::size_t Count = 0;
    bool Last = false;
    bool Full = false;
  };
  Batch batches[2];
  std::mutex mutex;
  std::condition_variable changed;
  std::thread reader([&] {
    Receipt receipt;
    file.StartPass();
    for (std::size_t b = 0;; b ^= 1) {
      Batch& batch = batches[b];
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !batch.Full; });
      }
      std::size_t count = 0;
      while (count < kBatch && !cancel.load(std::memory_order_relaxed) && file.NextReceipt(receipt)) {
        Read& r = batch.Receipts[count++];
        r.Position = receipt.Position;
        r.Line = receipt.RE().LineNumber();
        r.FilePosition = file.PassReceiptPosition();
        r.ChartNumber.assign(receipt.ChartNumber());
        r.PatientName.assign(receipt.PatientName());
        MakePatientKeys(receipt, r.Keys);
      }
      batch.Count = count;
      batch.Last = count < kBatch;
      {
        std::lock_guard<std::mutex> lock(mutex);
        batch.Full = true;
      }
      changed.notify_all();
      if (batch.Last) return;
    }
  });
  // Sized for the receipts the index counted: no growth on the way.
  DuplicatePatients seen(path, PlacesOf(index));
  seen.Expect(index.size());
  Finding finding;
  for (std::size_t b = 0;; b ^= 1) {
    Batch& batch = batches[b];
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return batch.Full; });
    }
    constexpr std::size_t kAhead = 8;
    const std::size_t count = batch.Count;
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) seen.Prefetch(batch.Receipts[i + kAhead].Keys);
      const Read& r = batch.Receipts[i];
      if (seen.Check(r.Position, r.Line, r.FilePosition, r.ChartNumber, r.PatientName, r.Keys, finding))
        found.push_back(std::move(finding));
    }
    const bool last = batch.Last;
    {
      std::lock_guard<std::mutex> lock(mutex);
      batch.Full = false;
    }
    changed.notify_all();
    if (last) break;
  }
  reader.join();
  return file.PassStatus().Ok() && !cancel;
}

}  // namespace

void OpenClaim::NameOnCommandLine(std::filesystem::path file, std::string shownName) {
  namedFile_ = std::move(file);
  namedFileName_ = namedFile_.empty() ? std::string() : std::move(shownName);
}

std::filesystem::path OpenClaim::Path(const std::filesystem::path& currentFolder) const {
  if (!namedFile_.empty() && name_ == namedFileName_)
    return namedFile_.is_relative() && !currentFolder.empty() ? currentFolder / namedFile_ : namedFile_;
  std::filesystem::path p = NativePath(name_);
  if (p.is_relative() && !currentFolder.empty()) return currentFolder / p;
  return p;
}

void OpenClaim::StopDuplicatePass() {
  if (duplicatePass_) {
    duplicatePass_->Cancel = true;
    if (duplicatePass_->Worker.joinable()) duplicatePass_->Worker.join();
  }
  duplicatePass_.reset();
  duplicatePassJoined_ = false;
}

std::string MissingFileDetail(const std::string& sjisName, const std::filesystem::path& path) {
  std::error_code failed;
  std::filesystem::path full = std::filesystem::absolute(path, failed);
  if (failed) full = path;
  const std::string where = SjisOfPath(full.lexically_normal());
  // The name as the clerk gave it, and where that is when it is not the same text.
  return where == sjisName ? sjisName : sjisName + ToSjis("（探した場所: ") + where + ToSjis("）");
}

std::string NoCodeListProblem(const std::filesystem::path& noCodeList) {
  std::error_code failed;
  std::filesystem::path full = std::filesystem::absolute(noCodeList, failed);
  if (failed) full = noCodeList;
  return ToSjis("no_code.txtに書けません: ") + SjisOfPath(full.lexically_normal()) +
         ToSjis("\n未登録コードの一覧は作られませんが、レセは表示します");
}

void OpenClaim::Close() {
  StopDuplicatePass();
  file_.Close();
  if (noCodeList_) std::fclose(noCodeList_);
  noCodeList_ = nullptr;
}

void OpenClaim::Fail() {
  count_ = 0;
  current_ = 0;
}

bool OpenClaim::Open(const std::filesystem::path& currentFolder, const std::filesystem::path& noCodeList,
                     std::vector<std::filesystem::path> keep,
                     const std::function<void(const FacilityHeader&)>& showFacility) {
  Close();
  kind_.reset();
  fileNote_.clear();
  const std::filesystem::path path = Path(currentFolder);
  duplicateWalk_ = {};
  duplicateWalk_.Seen = DuplicatePatients(path, PlacesOf(file_.Index()));
  path_ = path;
  if (const Status opened = file_.Open(path); !opened) {
    // A file that is there but cannot be read as a claim file says why.
    if (IsReadableFile(path))
      dialogs_.ShowMessage(Describe(opened.Error()));
    else
      dialogs_.ShowMessageWithDetail(ToSjis("ファイル不明です"), MissingFileDetail(name_, path));
    Fail();
    return false;
  }
  kind_ = file_.Kind();
  // Another kind of claims is not shown, and nothing of it is listed.
  if (file_.Kind() != ClaimKind::Medical) {
    dialogs_.ShowMessage(Describe(ClaimKindError(name_, file_.Kind())));
    file_.Open({});  // closed, with no index left
    Fail();
    return false;
  }
  // The list never replaces or empties a file the program reads (a claim file
  // or master named no_code.txt, or a link to one).
  keep.push_back(path);
  noCodeList_ = CreateListFile(noCodeList, keep);
  noCodePath_ = noCodeList;
  // Without the list the receipts are still worth showing: said once, naming
  // the list in full, and the file opens all the same.
  if (!noCodeList_) dialogs_.ShowMessage(NoCodeListProblem(noCodeList));
  current_ = 0;
  // The facility header shows what the pass read, even when it stops.
  Status built;
  try {
    built = file_.BuildIndex();
  } catch (...) {
    showFacility(file_.Facility());
    Close();
    Fail();
    throw;
  }
  showFacility(file_.Facility());
  if (!built) {
    // A read that failed: the file is not walked cut short.
    dialogs_.ShowMessage(Describe(built.Error()));
    Close();
    Fail();
    return false;
  }
  count_ = static_cast<std::int32_t>(Index().size());
  current_ = 0;
  // A header or closing record the payer would refuse the file for: said
  // once, naming the file, and kept for the window's title.
  fileNote_ = FileFindingsNote(CheckFileRecords(file_.Records()));
  const std::string shownName = SjisFileName(name_);
  if (!fileNote_.empty()) dialogs_.ShowMessage(shownName + ToSjis(" はこのままでは請求できません:\n") + fileNote_);
  if (const std::string returned = ReturnedFileNote(file_.ReturnedByName(), file_.Records()); !returned.empty())
    dialogs_.ShowMessage(shownName + ": " + returned);
  for (const std::string& m : BadValueMessages(shownName, file_.BadValues())) dialogs_.ShowMessage(m);
  // Zeros, random bytes or another kind of file: said as the check says it.
  if (count_ == 0) dialogs_.ShowMessage(shownName + ToSjis(": レセプト(RE)がありません。請求ファイルではありません"));
  return true;
}

void OpenClaim::ListUncoded(std::string_view kind, std::string_view code, std::string_view chartNumber,
                            std::string_view patientName) {
  if (!noCodeList_) return;
  // Bounded parts: a huge name or text data must not make a huge list.
  constexpr std::size_t kMaxPart = 200;
  std::string line;
  line.append(kind).append(":").append(CutChars(code, kMaxPart)).append(" ");
  line.append(CutChars(chartNumber, kMaxPart)).append(" ");
  line.append(CutChars(patientName, kMaxPart)).append("\r\n");
  // Each line reaches the disk whole when written: the clerk may read the list
  // while the program runs, and a crash must not lose or cut it.
  if (WriteWhole(noCodeList_, line)) return;
  std::fclose(noCodeList_);
  noCodeList_ = nullptr;
  dialogs_.ShowMessage(SjisOfPath(noCodePath_) +
                       ToSjis(" に書き込めません(ディスクの空きがないかもしれません)。これより後の未登録コードは書かれていません"));
}

std::optional<Finding> OpenClaim::DuplicateFinding(std::int32_t n, std::int64_t reLine) {
  auto findIn = [&](const std::vector<Finding>& found) -> std::optional<Finding> {
    const auto it = std::lower_bound(found.begin(), found.end(), reLine,
                                     [](const Finding& f, std::int64_t line) { return f.Line < line; });
    if (it == found.end() || it->Line != reLine) return std::nullopt;
    return *it;
  };
  if (!duplicatePass_) {
    duplicatePass_ = std::make_unique<DuplicatePass>();
    DuplicatePass& pass = *duplicatePass_;
    pass.Worker = std::thread([&pass, path = path_, &index = file_.Index()] {
      pass.Ok = FindDuplicates(path, index, pass.Cancel, pass.Found);
      pass.Finished = true;
    });
  }
  // Walking a few receipts by the index is quicker than waiting for the pass.
  constexpr std::int32_t kWalkAhead = 256;
  if (!duplicatePassJoined_ && (duplicatePass_->Finished || n - duplicateWalk_.Next >= kWalkAhead)) {
    duplicatePass_->Worker.join();
    duplicatePassJoined_ = true;
  }
  if (duplicatePassJoined_ && duplicatePass_->Ok) return findIn(duplicatePass_->Found);

  // By the index, in order as far as receipt n: also where the pass failed.
  DuplicateWalk& walk = duplicateWalk_;
  Receipt walked;
  PatientKeys keys;
  Finding found;
  for (; walk.Next <= n; ++walk.Next) {
    // A receipt that cannot be read is said by the showing; the walk waits at it.
    if (!file_.Read(walk.Next, walked)) return std::nullopt;
    MakePatientKeys(walked, keys);
    const std::int64_t position = file_.Index()[static_cast<std::size_t>(walk.Next)].FilePosition;
    if (walk.Seen.Check(walked, position, keys, found)) walk.Found.push_back(std::move(found));
  }
  const auto it = std::find_if(walk.Found.begin(), walk.Found.end(), [&](const Finding& f) { return f.Line == reLine; });
  if (it == walk.Found.end()) return std::nullopt;
  return *it;
}

}  // namespace quillet
