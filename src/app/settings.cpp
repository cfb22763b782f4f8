// The settings file kvz.ini, shared with the clinic's records system, and the
// program's own quillet.ini beside it.
#include "app/form1.hpp"
#include "check/check_settings.hpp"
#include "masters/settings.hpp"

namespace quillet {

bool Form1Model::ReadSettings() {
  const Result<ClinicSettings> settings = ReadClinicSettings(Resolve("kvz.ini"));
  if (!settings) return false;
  if (settings->WorkPath) FWorkPath = *settings->WorkPath;
  if (settings->EditorPath) FEditorPath = *settings->EditorPath;
  LoadedCheckSettings checks = ReadCheckSettings(Resolve(kCheckSettingsFile), std::string(kCheckSettingsFile));
  checkSettings_ = checks.Settings;
  for (const FileError& problem : checks.Problems) dialogs_.ShowMessage(Describe(problem));
  return true;
}

}  // namespace quillet
