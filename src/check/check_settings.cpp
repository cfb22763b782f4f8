#include "check/check_settings.hpp"

#include <system_error>

#include "platform/paths.hpp"
#include "text/cp932.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// on/off and their usual spellings; nullopt for anything else.
std::optional<bool> ReadSwitch(std::string_view value) {
  for (std::string_view on : {"on", "ON", "On", "1", "yes", "true"})
    if (value == on) return true;
  for (std::string_view off : {"off", "OFF", "Off", "0", "no", "false"})
    if (value == off) return false;
  return std::nullopt;
}

}  // namespace

const CheckSettings& DefaultCheckSettings() {
  static const CheckSettings defaults;
  return defaults;
}

bool CanTurnOff(FindingKind kind) { return KindRow(kind).CanTurnOff; }

bool KindRuns(const CheckSettings& settings, FindingKind kind) {
  if (NeedsNationalMasters(kind)) return settings.National != nullptr;
  if (NeedsPointTable(kind)) return settings.ElectronicPointTable != nullptr;
  if (NeedsPointTableOrNationalMasters(kind))
    return settings.National != nullptr || settings.ElectronicPointTable != nullptr;
  if (NeedsEarlierClaims(kind)) return settings.Earlier != nullptr;
  return true;
}

LoadedCheckSettings ReadCheckSettings(const std::filesystem::path& path, std::string_view sjisName) {
  LoadedCheckSettings loaded;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return loaded;  // the defaults
  // A file of thousands of bad lines is told as bad values are: the first
  // ten, then how many more.
  constexpr std::size_t kShownLines = 10;
  std::size_t badLines = 0;
  auto problem = [&](std::int64_t line, const std::string& utf8Text) {
    if (line > 0 && ++badLines > kShownLines) return;
    loaded.Problems.push_back({std::string(sjisName), line, 0, ToSjis(utf8Text)});
  };
  LineReader file;
  if (Status opened = file.Open(path); !opened) {
    problem(0, "読めません。既定の設定で確認します");
    return loaded;
  }
  TextLine line;
  while (file.ReadLine(line)) {
    const std::string_view text = Trim(line.Text);
    if (text.empty() || text[0] == ';' || text[0] == '#' || text[0] == '[') continue;
    const std::size_t eq = text.find('=');
    const std::string_view key = Trim(text.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : Trim(text.substr(eq + 1));
    // Shown as written: CP932 becomes UTF-8 for the message.
    const std::string shown = ToUtf8(std::string(text));
    if (key == "national-masters") {
      if (value.empty()) {
        problem(line.Number, "「" + shown + "」にフォルダが書かれていません。全国マスタによる確認はしません");
        continue;
      }
      auto national = std::make_shared<NationalMasters>();
      national->LoadFrom(value, path.parent_path());
      for (const FileError& p : national->Problems()) loaded.Problems.push_back(p);
      // The files in use, told once together: the clerk learns which rules run.
      std::string inUse;
      for (const NationalFile& f : national->Files()) {
        const std::string date = std::to_string(f.Date);
        inUse += (inUse.empty() ? "" : ToSjis("、")) + f.Name +
                 ToSjis("（" + date.substr(0, 4) + "/" + date.substr(4, 2) + "/" + date.substr(6, 2) + " 版）");
      }
      if (!inUse.empty())
        loaded.InUse.push_back({std::string(value), 0, 0, ToSjis("全国マスタ ") + inUse + ToSjis(" を使います")});
      loaded.Settings.National = std::move(national);
      continue;
    }
    if (key == "institution") {
      if (value == "clinic" || value == "hospital")
        loaded.Settings.Hospital = value == "hospital";
      else
        problem(line.Number, "「" + shown + "」は clinic か hospital ではありません。既定の clinic（診療所）で確認します");
      continue;
    }
    if (key == "point-table") {
      if (value.empty()) {
        problem(line.Number, "「" + shown + "」にフォルダが書かれていません。電子点数表による確認はしません");
        continue;
      }
      auto table = std::make_shared<PointTable>();
      table->LoadFrom(value, path.parent_path());
      for (const FileError& p : table->Problems()) loaded.Problems.push_back(p);
      // The files in use, told once together, as the national masters are.
      std::string inUse;
      for (const PointTableFile& f : table->Files()) inUse += (inUse.empty() ? "" : ToSjis("、")) + f.Name;
      if (!inUse.empty())
        loaded.InUse.push_back({std::string(value), 0, 0, ToSjis("電子点数表 ") + inUse + ToSjis(" を使います")});
      // A folder without any table turns the rules off, as no line does.
      if (!table->Files().empty()) loaded.Settings.ElectronicPointTable = std::move(table);
      continue;
    }
    if (key == "earlier-claims") {
      // Only where the folder is: its files are read for each file checked.
      const std::filesystem::path folder = NativePathFrom(value, path.parent_path());
      std::error_code missing;
      if (value.empty()) {
        problem(line.Number, "「" + shown + "」にフォルダが書かれていません。前の月の請求による確認はしません");
      } else if (!std::filesystem::is_directory(folder, missing)) {
        loaded.Problems.push_back({std::string(value), 0, 0,
                                   ToSjis("earlier-claims のフォルダがありません。前の月の請求による確認はしません")});
        loaded.Settings.EarlierClaimsFolder.clear();
        loaded.Settings.EarlierClaimsPath.clear();
      } else {
        loaded.Settings.EarlierClaimsFolder = std::string(value);
        loaded.Settings.EarlierClaimsPath = folder;
      }
      continue;
    }
    if (key == "suspected-disease-months") {
      const std::optional<std::int64_t> months = ReadCount(value, 3);
      if (eq != std::string_view::npos && months && *months >= 1 && *months <= kMaxSuspectedDiseaseMonths) {
        loaded.Settings.SuspectedDiseaseMonths = static_cast<int>(*months);
      } else {
        problem(line.Number, "「" + shown + "」は月数（1～" + std::to_string(kMaxSuspectedDiseaseMonths) +
                                 "）ではありません。既定の " + std::to_string(kDefaultSuspectedDiseaseMonths) +
                                 " か月で確認します");
      }
      continue;
    }
    bool known = false;
    for (FindingKind kind : kFindingKinds) {
      if (!CanTurnOff(kind) || key != FindingKindName(kind)) continue;
      known = true;
      const std::optional<bool> on = eq == std::string_view::npos ? std::nullopt : ReadSwitch(value);
      if (on)
        loaded.Settings.Enabled[static_cast<std::size_t>(kind)] = *on;
      else
        problem(line.Number, "「" + shown + "」は on か off ではありません。既定の on で確認します");
    }
    if (!known) problem(line.Number, "「" + shown + "」は知らない設定です。読み飛ばします");
  }
  if (badLines > kShownLines)
    loaded.Problems.push_back({std::string(sjisName), 0, 0,
                               ToSjis("ほかに " + std::to_string(badLines - kShownLines) +
                                      " 件の誤った行があります。読み飛ばすか既定の値で確認します")});
  if (Status read = file.ReadStatus(); !read) problem(0, "読み終えられません。読めた所までの設定で確認します");
  return loaded;
}

}  // namespace quillet
