#pragma once
// The program's own settings for the checks, read from quillet.ini beside
// kvz.ini (kvz.ini belongs to the records system and is never written). The
// file is optional: without it every check runs with its defaults.
//
//   ; lines starting with ; or # are comments; a [section] line is ignored
//   payer-number=on
//   visit-days=on
//   duplicate-patient=on
//   disease-date=on
//   suspected-disease=off
//   suspected-disease-months=6
//   national-masters=C:\masters\   (the payers' masters; no line: their rules off)
#include <array>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "masters/national_masters.hpp"
#include "text/error.hpp"

namespace quillet {

inline constexpr std::string_view kCheckSettingsFile = "quillet.ini";

struct CheckSettings {
  // By kind, in kFindingKinds order. Only the kinds the table of kinds lets
  // turn off can be (CanTurnOff): the others paint the main window's rows or
  // are what the payer returns at once.
  std::array<bool, kFindingKinds.size()> Enabled = [] {
    std::array<bool, kFindingKinds.size()> all{};
    all.fill(true);
    return all;
  }();
  // A suspected disease still open is told when its start lies more than this
  // many months before the treatment month.
  int SuspectedDiseaseMonths = 6;
  // The payers' masters named by national-masters=: their rules run only
  // with them (the kinds NeedsNationalMasters names). Shared by
  // the copies of the settings; null without the line.
  std::shared_ptr<const NationalMasters> National;

  bool On(FindingKind kind) const { return Enabled[static_cast<std::size_t>(kind)]; }
};

inline constexpr int kDefaultSuspectedDiseaseMonths = 6;

// Every check on, as without a settings file.
const CheckSettings& DefaultCheckSettings();
inline constexpr int kMaxSuspectedDiseaseMonths = 120;

// True for the kinds the settings file may turn off (the table of kinds says which).
bool CanTurnOff(FindingKind kind);

// The settings and what was wrong with the file: each problem names the file
// (`sjisName`, as the clerk knows it), the line, the value and the default
// used instead. A missing file gives the defaults and no problem. With
// national-masters= the problems also name the master files in use with their
// dates, and what of them could not be read, so that the clerk learns once
// which rules run. Only the first ten bad lines are listed, then one problem
// (line 0) says how many more there are.
struct LoadedCheckSettings {
  CheckSettings Settings;
  std::vector<FileError> Problems;
};
LoadedCheckSettings ReadCheckSettings(const std::filesystem::path& path, std::string_view sjisName);

}  // namespace quillet
