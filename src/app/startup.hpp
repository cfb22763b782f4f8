#pragma once
// What the main window reads when it starts: kvz.ini (the working folder and
// the editor), quillet.ini beside it (the checks' settings) and the masters,
// loaded as the check command loads them (LoadMasters).
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui.hpp"
#include "check/check_settings.hpp"
#include "masters/load_masters.hpp"
#include "masters/masters.hpp"

namespace quillet {

class StartupFiles {
 public:
  // Reads the settings, then every master it can, telling the clerk of every
  // problem. False when kvz.ini could not be read (nothing else is read);
  // a master that could not be loaded is told and named by MissingMasters,
  // and the receipts are shown without it.
  bool Load(const std::filesystem::path& currentFolder, UserDialogs& dialogs);
  // Where kvz.ini was looked for, in full, when it is not there; else empty.
  const std::filesystem::path& SettingsMissingAt() const { return settingsMissingAt_; }
  // One line (CP932) per master that could not be loaded: the message that
  // names it and the places looked at, and what the window leaves unmarked
  // for want of it. Empty when every master is loaded.
  const std::string& MissingMasters() const { return missingMasters_; }
  // The masters dropped, as the window closes.
  void UnloadMasters() { masters_ = LoadedMasters(); }

  // The masters loaded (none before Load, or where one failed).
  Masters View() const { return masters_.View(); }
  const DrugMaster* Drugs() const { return masters_.Drugs.get(); }
  const DiseaseMaster* Diseases() const { return masters_.Diseases.get(); }
  // drdisy.csv: the prescription window's drug-disease table by drug name.
  const DrugDiseaseTable* IndicationsByName() const { return masters_.IndicationsByName.get(); }

  // From kvz.ini; kept from an earlier start when the file leaves one out.
  const std::string& WorkPath() const { return workPath_; }
  const std::string& EditorPath() const { return editorPath_; }
  const CheckSettings& Checks() const { return checks_; }
  // The payers' files in use, one line each (CP932): the status line says them.
  const std::string& TablesInUse() const { return tablesInUse_; }
  // Every file read at start-up: the uncoded-items list must never be one of them.
  const std::vector<std::filesystem::path>& ReadFiles() const { return readFiles_; }

 private:
  std::string workPath_;
  std::string editorPath_;
  CheckSettings checks_;  // quillet.ini beside kvz.ini
  LoadedMasters masters_;
  std::vector<std::filesystem::path> readFiles_;
  std::filesystem::path settingsMissingAt_;
  std::string missingMasters_;
  std::string tablesInUse_;
};

// What the window leaves unmarked, or does not do, without the master `name`
// ("yak.csv"), CP932; empty for a name of no master.
std::string WithoutMaster(std::string_view name);

}  // namespace quillet
