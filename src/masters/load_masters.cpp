#include "masters/load_masters.hpp"

#include <cstdio>
#include <utility>

#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/encoding.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// Loads `T` from the first of `paths` that is a file; `load` is the master's
// own Load with its arguments bound.
template <typename T, typename LoadFn>
Result<LoadedMaster<T>> LoadFirst(const std::vector<std::filesystem::path>& paths, LoadFn load) {
  FileError last;
  for (const std::filesystem::path& path : paths) {
    auto master = std::make_unique<T>();
    // A master in another encoding would name every code wrongly: refused,
    // and not passed over for another copy.
    if (Status text = ExpectCp932Text(path); !text) return text.Error();
    Status status = load(*master, path);
    if (status) return LoadedMaster<T>{std::move(master), path};
    last = status.Error();
    // A file that opens but fails while being read is not passed over for
    // another copy: the clerk must learn that this one is broken.
    if (std::FILE* f = OpenRegularFile(path)) {
      std::fclose(f);
      break;
    }
  }
  return last;
}

template <typename T>
void AddBadValues(std::vector<MasterProblem>& problems, const char* name, const LoadedMaster<T>& loaded) {
  for (const FileError& bad : loaded.Master->BadValues()) problems.push_back({name, false, bad});
}

}  // namespace

std::filesystem::path MasterFolders::Resolve(std::string_view sjisPath) const {
  std::filesystem::path p = NativePath(sjisPath);
  if (p.is_relative() && !Current.empty()) return Current / p;
  return p;
}

std::vector<std::filesystem::path> MasterPlaces(const MasterFolders& folders, std::string_view name) {
  const std::string inWork = folders.WorkPath + std::string(name);
  if (name == "diag.ref" || name == "comment.yak") return {folders.Resolve(inWork)};
  return {folders.Resolve(name), folders.Resolve(inWork)};
}

Result<LoadedMaster<DrugMaster>> LoadDrugMaster(const MasterFolders& folders) {
  return LoadFirst<DrugMaster>(MasterPlaces(folders, "yak.csv"),
                               [](DrugMaster& m, const std::filesystem::path& p) { return m.Load(p); });
}

Result<LoadedMaster<DrugDiseaseTable>> LoadDrugDiseaseTable(const MasterFolders& folders,
                                                            DrugDiseaseTable::Key key) {
  const std::string name = key == DrugDiseaseTable::Key::DrugCode ? "drdi.csv" : "drdisy.csv";
  return LoadFirst<DrugDiseaseTable>(MasterPlaces(folders, name),
                                     [key](DrugDiseaseTable& m, const std::filesystem::path& p) { return m.Load(p, key); });
}

Result<LoadedMaster<DiseaseMaster>> LoadDiseaseMaster(const MasterFolders& folders) {
  return LoadFirst<DiseaseMaster>(MasterPlaces(folders, "diag.ref"),
                                  [](DiseaseMaster& m, const std::filesystem::path& p) { return m.Load(p); });
}

Result<LoadedMaster<CommentMaster>> LoadCommentMaster(const MasterFolders& folders) {
  return LoadFirst<CommentMaster>(MasterPlaces(folders, "comment.yak"),
                                  [](CommentMaster& m, const std::filesystem::path& p) { return m.Load(p); });
}

LoadedMasters LoadMasters(const MasterFolders& folders, MissingMaster missing) {
  LoadedMasters out;
  const bool stop = missing == MissingMaster::Stops;
  auto notLoaded = [&](const char* name, const FileError& error) {
    out.Problems.push_back({name, true, error, MasterPlaces(folders, name)});
  };

  auto drugs = LoadDrugMaster(folders);
  if (!drugs) {
    notLoaded("yak.csv", drugs.Error());
    if (stop) return out;
  } else {
    out.Files.push_back(drugs->Path);
    AddBadValues(out.Problems, "yak.csv", drugs.Value());
    out.Drugs = std::move(drugs->Master);
  }

  auto indications = LoadDrugDiseaseTable(folders, DrugDiseaseTable::Key::DrugCode);
  if (indications) {
    out.Files.push_back(indications->Path);
    AddBadValues(out.Problems, "drdi.csv", indications.Value());
    out.Indications = std::move(indications->Master);
  } else {
    notLoaded("drdi.csv", indications.Error());
  }
  auto byName = LoadDrugDiseaseTable(folders, DrugDiseaseTable::Key::DrugName);
  if (byName) {
    out.Files.push_back(byName->Path);
    AddBadValues(out.Problems, "drdisy.csv", byName.Value());
    out.IndicationsByName = std::move(byName->Master);
  } else {
    notLoaded("drdisy.csv", byName.Error());
  }

  auto diseases = LoadDiseaseMaster(folders);
  if (!diseases) {
    notLoaded("diag.ref", diseases.Error());
    if (stop) return out;
  } else {
    out.Files.push_back(diseases->Path);
    out.Diseases = std::move(diseases->Master);
  }

  auto comments = LoadCommentMaster(folders);
  if (!comments) {
    notLoaded("comment.yak", comments.Error());
    return out;
  }
  out.Files.push_back(comments->Path);
  out.Comments = std::move(comments->Master);
  return out;
}

std::string MasterNotLoadedMessage(std::string_view master, const FileError& why,
                                   const std::vector<std::filesystem::path>& lookedAt) {
  // A master that is there but cannot be read (another encoding, a failed
  // read) says why; a missing one is named as missing, with where it was
  // looked for: the folder to put it in.
  if (!why.File.empty() && IsReadableFile(NativePath(why.File))) return Describe(why);
  std::string message = std::string(master) + ToSjis("が見つかりません");
  for (std::size_t i = 0; i < lookedAt.size(); ++i) {
    std::error_code failed;
    std::filesystem::path full = std::filesystem::absolute(lookedAt[i], failed);
    if (failed) full = lookedAt[i];
    message += (i == 0 ? ToSjis("（探した場所: ") : ToSjis("、")) + SjisPathName(full.lexically_normal());
  }
  if (!lookedAt.empty()) message += ToSjis("）");
  return message;
}

std::vector<std::string> MasterMessages(const std::vector<MasterProblem>& problems) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < problems.size();) {
    const MasterProblem& p = problems[i];
    if (p.NotLoaded) {
      if (p.Master != "drdisy.csv") out.push_back(MasterNotLoadedMessage(p.Master, p.Error, p.LookedAt));
      ++i;
      continue;
    }
    // The bad values of one master stand together.
    std::vector<FileError> bad;
    for (; i < problems.size() && !problems[i].NotLoaded && problems[i].Master == p.Master; ++i)
      bad.push_back(problems[i].Error);
    for (std::string& m : BadValueMessages(p.Master, bad)) out.push_back(std::move(m));
  }
  return out;
}

}  // namespace quillet
