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
  // Reads the settings, then the masters, telling the clerk of every problem.
  // False when kvz.ini is missing (nothing else is read) or when a master the
  // checks need could not be loaded.
  bool Load(const std::filesystem::path& currentFolder, UserDialogs& dialogs);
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
  // Every file read at start-up: the uncoded-items list must never be one of them.
  const std::vector<std::filesystem::path>& ReadFiles() const { return readFiles_; }

 private:
  std::string workPath_;
  std::string editorPath_;
  CheckSettings checks_;  // quillet.ini beside kvz.ini
  LoadedMasters masters_;
  std::vector<std::filesystem::path> readFiles_;
};

}  // namespace quillet
