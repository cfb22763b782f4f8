#pragma once
// Copies a month's files from the records system's folder into the working
// folder: the claim files jcsvs.uke and jcsvkk.uke and every Syoho*.txt.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/error.hpp"

namespace quillet {

// What an import did: the files it copied (their names in the working folder)
// and each file it could not copy, with the reason.
struct ImportSummary {
  std::vector<std::string> Copied;                // CP932 file names
  std::vector<FileError> ClaimFileFailures;       // jcsvs.uke, jcsvkk.uke
  std::vector<FileError> PrescriptionFailures;    // Syoho*.txt
  // A copy failed, so that the copies made were not put in place: the working
  // folder holds last time's files, all of them.
  bool NothingReplaced = false;
  bool Empty() const { return Copied.empty() && ClaimFileFailures.empty() && PrescriptionFailures.empty(); }
};

// `chosenFolder` and `workPath` are CP932 paths written as configured: the
// working folder is a prefix of the destination names (it ends with its own
// separator). Relative paths are taken below `currentFolder` (empty: the
// process's current folder). Every copy is made beside its target first and
// then all are renamed (StagedCopies): a copy that fails (a source that cannot
// be read, a full disk) changes no file, and a killed import leaves each file
// old or new, whole.
// Source names are matched whatever their letter case, and each copy takes the
// name the program reads (jcsvs.uke, SyohoMMDD.txt), so that a copy never lands
// beside the file that is read. Each failure is named; the other files are
// still tried.
// Refused, each named in the summary: a prescription file whose name would be
// no plain file name in the working folder (PlainFileNameProblem: separators,
// "..", streams, devices, characters CP932 lacks), names that differ only in
// case (each names the other), a source with a second name (a hard link) and,
// as ReplaceWithCopy refuses them, links; these stay out and the rest is
// copied. What a killed import left in the
// working folder is removed first.
// An empty chosen folder copies nothing: it is no folder the user chose.
ImportSummary ImportReceiptFolder(std::string_view chosenFolder, std::string_view workPath,
                                  const std::filesystem::path& currentFolder = {});

// The same from a folder given as the system names it: one whose name CP932
// cannot write (𠮷, Korean), chosen in the folder dialog.
ImportSummary ImportReceiptFolderAt(const std::filesystem::path& sourceFolder, std::string_view workPath,
                                    const std::filesystem::path& currentFolder = {});

// The summary as the clerk reads it (CP932): what was copied, then each file
// that could not be copied, named, with its reason. Empty for an empty summary.
std::string DescribeImport(const ImportSummary& summary);

// Whether a file name matches Syoho*.txt, whatever the letter case.
bool IsPrescriptionFileName(std::string_view name);

}  // namespace quillet
