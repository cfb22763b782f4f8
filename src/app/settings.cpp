// The settings file kvz.ini, shared with the clinic's records system.
#include "app/form1.hpp"
#include "masters/settings.hpp"

namespace quillet {

bool Form1Model::ReadSettings() {
  const Result<ClinicSettings> settings = ReadClinicSettings(Resolve("kvz.ini"));
  if (!settings) return false;
  if (settings->WorkPath) FWorkPath = *settings->WorkPath;
  if (settings->EditorPath) FEditorPath = *settings->EditorPath;
  return true;
}

}  // namespace quillet
