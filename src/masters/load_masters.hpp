#pragma once
// The clinic's masters found and loaded the way the program starts: yak.csv,
// drdi.csv and drdisy.csv in the current folder, else in the working folder;
// diag.ref and comment.yak in the working folder. The window and the check
// command both load them here.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "masters/disease_master.hpp"
#include "masters/drug_disease.hpp"
#include "masters/drug_master.hpp"
#include "masters/masters.hpp"
#include "text/error.hpp"

namespace quillet {

// Where the masters are looked for.
struct MasterFolders {
  std::filesystem::path Current;  // the current folder; empty: the process's own
  std::string WorkPath;           // the working folder of kvz.ini (wpath=, CP932), a prefix of the file names

  // A file name or path written the Windows way (CP932), relative ones below Current.
  std::filesystem::path Resolve(std::string_view sjisPath) const;
};

// One master and the file it was read from.
template <typename T>
struct LoadedMaster {
  std::unique_ptr<T> Master;
  std::filesystem::path Path;
};

// Each master on its own, searched in its folders in order. A file that is
// missing, no regular file or not to be opened sends the search on; one that
// fails while being read stops it (the error names the file and line). When
// no file was found the error is the one of the last place looked.
Result<LoadedMaster<DrugMaster>> LoadDrugMaster(const MasterFolders& folders);
Result<LoadedMaster<DrugDiseaseTable>> LoadDrugDiseaseTable(const MasterFolders& folders, DrugDiseaseTable::Key key);
Result<LoadedMaster<DiseaseMaster>> LoadDiseaseMaster(const MasterFolders& folders);
Result<LoadedMaster<CommentMaster>> LoadCommentMaster(const MasterFolders& folders);

// What the loading met, in order.
struct MasterProblem {
  std::string Master;     // the master's file name: "yak.csv", "drdi.csv", ...
  bool NotLoaded = false; // the master could not be loaded (Error says why); else a bad value of it
  FileError Error;        // file, line and field
  // Not loaded: the places the master was looked for, in order (MasterPlaces).
  std::vector<std::filesystem::path> LookedAt;
};

// Where the master `name` ("yak.csv") is looked for, in order: yak.csv,
// drdi.csv and drdisy.csv in the current folder, then in the working folder;
// diag.ref and comment.yak in the working folder only.
std::vector<std::filesystem::path> MasterPlaces(const MasterFolders& folders, std::string_view name);

// The message for a master that could not be loaded: why, when the file is
// there; when it is not, "yak.csvが見つかりません" and the full path of each
// place in `lookedAt`.
std::string MasterNotLoadedMessage(std::string_view master, const FileError& why,
                                   const std::vector<std::filesystem::path>& lookedAt = {});

struct LoadedMasters {
  std::unique_ptr<DrugMaster> Drugs;                   // yak.csv
  std::unique_ptr<DrugDiseaseTable> Indications;       // drdi.csv
  std::unique_ptr<DrugDiseaseTable> IndicationsByName; // drdisy.csv
  std::unique_ptr<DiseaseMaster> Diseases;             // diag.ref
  std::unique_ptr<CommentMaster> Comments;             // comment.yak
  std::vector<std::filesystem::path> Files;            // the files read, in order
  std::vector<MasterProblem> Problems;

  // yak.csv, diag.ref and comment.yak loaded: the checks can run. The drug-
  // disease tables may be missing.
  bool Complete() const { return Drugs && Diseases && Comments; }
  Masters View() const { return {Drugs.get(), Indications.get(), Diseases.get(), Comments.get()}; }
};

// What the loading does after a master that cannot be loaded.
enum class MissingMaster {
  Stops,   // the check command: no check without yak.csv, diag.ref and comment.yak
  GoesOn,  // the window: shows the receipts with what it has, saying what is missing
};

// Loads the masters in the program's order: yak.csv, drdi.csv, drdisy.csv,
// diag.ref, comment.yak. With MissingMaster::Stops the loading stops at the
// first of yak.csv, diag.ref and comment.yak that cannot be loaded.
LoadedMasters LoadMasters(const MasterFolders& folders, MissingMaster missing = MissingMaster::Stops);

// The messages the program shows about the loading, in order (CP932): a
// master that could not be loaded ("yak.csvが見つかりません"; nothing for
// drdisy.csv, which the program can do without unsaid) and the bad values
// of each master (BadValueMessages).
std::vector<std::string> MasterMessages(const std::vector<MasterProblem>& problems);

}  // namespace quillet
