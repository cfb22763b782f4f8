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
//   institution=clinic              (or hospital: the kind the payers' masters judge by)
//   point-table=C:\tensuhyo\        (the payers' electronic point table; no line: its rules off)
//   earlier-claims=C:\claims\      (earlier months' claim files, a YYMM folder each; no line: their rules off)
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.hpp"
#include "masters/national_masters.hpp"
#include "masters/point_table.hpp"
#include "text/error.hpp"

namespace quillet {

class EarlierClaims;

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
  // with them (the kinds NeedsNationalMasters names). Shared by the copies of
  // the settings; null without the line.
  std::shared_ptr<const NationalMasters> National;
  // institution=hospital: the institution is a hospital (病院), not a clinic
  // (診療所), for the procedures the national master gives to one of them.
  bool Hospital = false;
  // The electronic point table named by point-table=: exclusive-pair and
  // bundled-item run only with it, the count limits with it or the national
  // masters. Shared like National; null without the line.
  std::shared_ptr<const PointTable> ElectronicPointTable;

  // earlier-claims=: the folder of the earlier months' claim files as
  // written (CP932) and as the system names it; empty without the line or
  // when the folder is not there. Their rules need the history read for the
  // file being checked (ReadEarlierClaimsFor, check/earlier_claims.hpp),
  // which a copy of the settings then carries; null until then.
  std::string EarlierClaimsFolder;
  std::filesystem::path EarlierClaimsPath;
  std::shared_ptr<const EarlierClaims> Earlier;

  bool On(FindingKind kind) const { return Enabled[static_cast<std::size_t>(kind)]; }
};

inline constexpr int kDefaultSuspectedDiseaseMonths = 6;

// Every check on, as without a settings file.
const CheckSettings& DefaultCheckSettings();
inline constexpr int kMaxSuspectedDiseaseMonths = 120;

// True for the kinds the settings file may turn off (the table of kinds says which).
bool CanTurnOff(FindingKind kind);

// Whether the rule of a kind runs with these settings: the kinds of the
// payers' tables only with the tables they read. The check's counts list only
// these: a count of 0 says a rule found nothing, not that it never ran.
bool KindRuns(const CheckSettings& settings, FindingKind kind);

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
  // The payers' files in use (the national masters, the point table), each
  // named with its folder: no problem, said where it stays in sight (the
  // window's status line, the check's first lines), never in a box.
  std::vector<FileError> InUse;
};
LoadedCheckSettings ReadCheckSettings(const std::filesystem::path& path, std::string_view sjisName);

}  // namespace quillet
