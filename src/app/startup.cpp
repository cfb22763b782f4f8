// The settings file kvz.ini, shared with the clinic's records system, the
// program's own quillet.ini beside it, and the masters.
#include "app/startup.hpp"

#include "masters/settings.hpp"
#include "platform/paths.hpp"
#include "text/cp932.hpp"

namespace quillet {

bool StartupFiles::Load(const std::filesystem::path& currentFolder, UserDialogs& dialogs) {
  readFiles_.clear();
  const MasterFolders folders{currentFolder, {}};
  const std::filesystem::path ini = folders.Resolve("kvz.ini");
  const Result<ClinicSettings> settings = ReadClinicSettings(ini);
  if (!settings) {
    dialogs.ShowMessage(ClinicSettingsProblem(ini, settings.Error()));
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
  readFiles_.push_back(ini);

  masters_ = LoadMasters({currentFolder, workPath_});
  readFiles_.insert(readFiles_.end(), masters_.Files.begin(), masters_.Files.end());
  for (const std::string& m : MasterMessages(masters_.Problems)) dialogs.ShowMessage(m);
  return masters_.Complete();
}

}  // namespace quillet
