// The settings file kvz.ini, shared with the clinic's records system, the
// program's own quillet.ini beside it, and the masters.
#include "app/startup.hpp"

#include "masters/settings.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/regular_file.hpp"

namespace quillet {

std::string WithoutMaster(std::string_view name) {
  // The kinds of finding the master is needed for, in the legend's words.
  struct Without {
    std::string_view Master;
    const char* Words;
  };
  static constexpr Without kWithout[] = {
      {"yak.csv", "診療行為・薬剤・器材のコードを照合できないため、「マスタにないコード」の印は付けていません。"
                  "後発品比率とカットオフ値は計算できません"},
      {"drdi.csv", "薬剤の適応病名・禁忌病名を照合できないため、水色・桃色の印は付けていません"},
      {"diag.ref", "病名と修飾語を照合できないため、「マスタにない病名」と適応病名・禁忌病名の印は付けていません"},
      {"comment.yak", "コメントを照合できないため、コメントの「マスタにないコード」の印は付けていません"},
  };
  for (const Without& w : kWithout)
    if (w.Master == name) return ToSjis(w.Words);
  return {};
}

bool StartupFiles::Load(const std::filesystem::path& currentFolder, UserDialogs& dialogs) {
  readFiles_.clear();
  settingsMissingAt_.clear();
  missingMasters_.clear();
  const MasterFolders folders{currentFolder, {}};
  const std::filesystem::path ini = folders.Resolve("kvz.ini");
  const Result<ClinicSettings> settings = ReadClinicSettings(ini);
  if (!settings) {
    if (!IsReadableFile(ini)) {
      std::error_code failed;
      settingsMissingAt_ = std::filesystem::absolute(ini, failed).lexically_normal();
      if (failed) settingsMissingAt_ = ini;
    }
    dialogs.ShowSettingsMissing(ClinicSettingsProblem(ini, settings.Error()), !settingsMissingAt_.empty());
    return false;
  }
  if (settings->WorkPath) workPath_ = *settings->WorkPath;
  if (settings->EditorPath) editorPath_ = *settings->EditorPath;
  LoadedCheckSettings checks = ReadCheckSettings(folders.Resolve(kCheckSettingsFile), std::string(kCheckSettingsFile));
  checks_ = checks.Settings;
  // All told in one box: a file of many bad lines is not a box for each.
  std::string told;
  for (const FileError& problem : checks.Problems) told += (told.empty() ? "" : "\n") + Describe(problem);
  if (!told.empty()) dialogs.ShowMessage(told);
  tablesInUse_.clear();
  for (const FileError& note : checks.InUse) tablesInUse_ += (tablesInUse_.empty() ? "" : "\n") + Describe(note);
  readFiles_.push_back(ini);

  masters_ = LoadMasters({currentFolder, workPath_}, MissingMaster::GoesOn);
  readFiles_.insert(readFiles_.end(), masters_.Files.begin(), masters_.Files.end());
  for (const std::string& m : MasterMessages(masters_.Problems)) dialogs.ShowMessage(m);
  // The window keeps saying what is missing after the boxes are gone.
  for (const MasterProblem& p : masters_.Problems) {
    // drdisy.csv only names the prescription window's indications: done without, unsaid.
    if (!p.NotLoaded || p.Master == "drdisy.csv") continue;
    if (!missingMasters_.empty()) missingMasters_ += '\n';
    missingMasters_ += MasterNotLoadedMessage(p.Master, p.Error, p.LookedAt) + ToSjis("。") + WithoutMaster(p.Master);
  }
  return true;
}

}  // namespace quillet
