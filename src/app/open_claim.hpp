#pragma once
// The claim file open in the main window: its name as the clerk sees it, its
// reader and index, which receipt is on show, what the check finds of the file
// as a whole, and the list of uncoded items met in it (no_code.txt).
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui.hpp"
#include "check/duplicate_patients.hpp"
#include "check/finding.hpp"
#include "receipt/claim_file.hpp"
#include "receipt/receipt.hpp"
#include "receipt/receipt_index.hpp"

namespace quillet {

// What the clerk is told when the uncoded-items list cannot be made (a
// read-only folder, a link, a file the program reads), CP932: its full path,
// and that the receipts are shown all the same.
std::string NoCodeListProblem(const std::filesystem::path& noCodeList);

// The detail line of a message about the file `sjisName` that is not at
// `path` (where the program looked; "ファイル不明です" for a claim file): the
// name, and the full path looked at where it differs from the name (CP932).
std::string MissingFileDetail(const std::string& sjisName, const std::filesystem::path& path);

class OpenClaim {
 public:
  explicit OpenClaim(UserDialogs& dialogs) : dialogs_(dialogs) {}
  ~OpenClaim() { Close(); }
  OpenClaim(const OpenClaim&) = delete;
  OpenClaim& operator=(const OpenClaim&) = delete;

  // The file's name as the program names it (CP932): the command line's
  // argument, or the working folder and a claim file's name.
  const std::string& Name() const { return name_; }
  void SetName(std::string sjisName) { name_ = std::move(sjisName); }
  // The claim file named on the command line as the system names it (empty:
  // none), and the CP932 name shown for it, "?" for what CP932 lacks.
  void NameOnCommandLine(std::filesystem::path file, std::string shownName);
  // The file's path as the program opens it: relative to `currentFolder`.
  std::filesystem::path Path(const std::filesystem::path& currentFolder) const;
  // The file as the system names it when CP932 cannot write its name (it was
  // named on the command line with 𠮷, Korean, an emoji): Name() holds "?"
  // for those characters and must not be handed on. Empty otherwise.
  std::filesystem::path FileOutsideCp932(const std::filesystem::path& currentFolder) const {
    return !namedFile_.empty() && name_ == namedFileName_ ? Path(currentFolder) : std::filesystem::path();
  }

  // Opens and indexes the file named, and the uncoded-items list
  // `noCodeList`, which never replaces a file of `keep` or the claim file; a
  // list that cannot be made is told (NoCodeListProblem) and the file opens without it.
  // Every problem is told to the clerk; false when no receipt can be shown
  // from it. `showFacility` gets the facility header the pass read, also
  // when it stops.
  bool Open(const std::filesystem::path& currentFolder, const std::filesystem::path& noCodeList,
            std::vector<std::filesystem::path> keep, const std::function<void(const FacilityHeader&)>& showFacility);
  void Close();
  // Ends the work the open file runs on threads of its own (the pass for the
  // duplicates), the file itself left open: before a process ends without
  // tearing down, no thread may still be running.
  void StopBackgroundWork() { StopDuplicatePass(); }

  bool IsOpen() const { return reader_.IsOpen(); }
  // The kind of claims of the last file opened; none before a file was opened.
  const std::optional<ClaimKind>& Kind() const { return kind_; }
  // What the check finds of the file's header and closing record (CP932), one line each.
  const std::string& FileNote() const { return fileNote_; }
  const ReceiptIndex& Index() const { return file_.Index(); }
  std::int32_t Count() const { return count_; }
  // The receipt on show (0-based).
  std::int32_t Current() const { return current_; }
  void SetCurrent(std::int32_t n) { current_ = n; }
  ReceiptIndexEntry CurrentEntry() const { return Index().at(static_cast<std::size_t>(current_)); }
  Status Read(std::int32_t n, Receipt& into) { return file_.Read(n, into); }
  // The file itself, for what reads its head (the earlier months for its claim month).
  ClaimFile& File() { return file_; }
  // The reader and where the receipts start, for a pass over the whole file.
  LineReader& Reader() { return reader_; }
  std::int64_t StartPosition() const { return file_.StartPosition(); }

  // Adds a line to no_code.txt, when it is open. A line that cannot be
  // written (a full disk) is told once, naming the list, and the list stops
  // there: it never holds part of a line, nor a later line after a gap.
  void ListUncoded(std::string_view kind, std::string_view code, std::string_view chartNumber,
                   std::string_view patientName);
  // The DuplicatePatient finding of receipt n, whose RE line is `reLine`:
  // the file is taken in order, so it is named a duplicate of the same
  // earlier receipt as the whole-file check names. The first call starts one
  // pass over the whole file on a thread of its own that keeps only the
  // duplicates; a receipt near the start is walked to meanwhile, one further
  // on waits for the pass (a sequential read, not a read of every receipt
  // before it by the index).
  std::optional<Finding> DuplicateFinding(std::int32_t n, std::int64_t reLine);

 private:
  void Fail();

  UserDialogs& dialogs_;
  std::string name_;
  std::filesystem::path namedFile_;
  std::string namedFileName_;
  ClaimFile file_;
  LineReader& reader_ = file_.Reader();
  std::optional<ClaimKind> kind_;
  std::string fileNote_;
  std::int32_t current_ = 0;
  std::int32_t count_ = 0;
  std::FILE* noCodeList_ = nullptr;
  std::filesystem::path noCodePath_;

  // Earlier receipts of the same patient, walked so far.
  struct DuplicateWalk {
    DuplicatePatients Seen;
    std::int32_t Next = 0;       // the next receipt to walk
    std::vector<Finding> Found;  // in file order
  };
  DuplicateWalk duplicateWalk_;

  // The pass over the whole file for the duplicates.
  struct DuplicatePass {
    std::thread Worker;
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Finished{false};  // the worker is about to end: joining it waits no more
    bool Ok = false;             // read to its end; set by the worker before it ends
    std::vector<Finding> Found;  // in file order; read after Worker is joined
  };
  void StopDuplicatePass();
  std::filesystem::path path_;
  std::unique_ptr<DuplicatePass> duplicatePass_;
  bool duplicatePassJoined_ = false;
};

}  // namespace quillet
