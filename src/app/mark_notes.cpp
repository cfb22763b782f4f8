#include "app/mark_notes.hpp"

#include <algorithm>

#include "check/receipt_check.hpp"
#include "masters/drug_disease.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

std::string NameOf(std::int32_t code, const DiseaseMaster* diseases) {
  if (diseases && IsDiseaseCode(code))
    if (const std::string* name = diseases->FindDiseaseByCode(DiseaseCodeText(code))) return *name;
  return std::to_string(code);
}

// The drug as the clerk knows it: its name, else its code.
std::string DrugOf(const Finding& f) { return f.Name.empty() ? f.Code : std::string(f.Name.View()); }

// The colours in the legend's order, and their names.
struct ColourName {
  MarkRole Role;
  const char* Name;
};
constexpr ColourName kColourNames[] = {{MarkRole::Unmatched, "黄"},
                                       {MarkRole::NotIndicated, "水色"},
                                       {MarkRole::Contraindicated, "桃色"},
                                       {MarkRole::Wrong, "赤"},
                                       {MarkRole::Doubt, "橙"}};

std::string NameOfColour(MarkRole role) {
  for (const ColourName& c : kColourNames)
    if (c.Role == role) return ToSjis(c.Name);
  return {};
}

}  // namespace

std::vector<MarkLegendEntry> MarkLegend() {
  // Each colour with the words of the kinds the main window shows in it.
  std::vector<MarkLegendEntry> legend;
  for (const ColourName& colour : kColourNames) {
    std::string words;
    for (const FindingKindRow& kind : kFindingKindTable) {
      if (kind.Colour != colour.Role || kind.Legend.empty()) continue;
      const std::string word = ToSjis(std::string(kind.Legend));
      if (words.find(word) != std::string::npos) continue;
      words += (words.empty() ? "" : ToSjis("・")) + word;
    }
    if (!words.empty()) legend.push_back({colour.Role, NameOfColour(colour.Role) + ToSjis(": ") + words});
  }
  return legend;
}

std::string MarkColourName(RowMark mark) { return NameOfColour(RoleOf(mark)); }

std::string FindingExplanation(const Finding& f, const DiseaseMaster* diseases,
                               const std::vector<std::int32_t>& receiptDiseases) {
  switch (f.Kind) {
    case FindingKind::UnknownCode:
      return ToSjis(f.Record == "CO" ? "コメントマスタ(comment.yak)にないコード " : "マスタ(yak.csv)にないコード ") +
             f.Record + ":" + f.Code;
    case FindingKind::UnknownDisease:
      return ToSjis("病名マスタ(diag.ref)にないコード ") + f.Code;
    case FindingKind::NotIndicated: {
      std::vector<std::string> own;
      for (const std::int32_t code : receiptDiseases)
        if (std::string name = NameOf(code, diseases); std::find(own.begin(), own.end(), name) == own.end())
          own.push_back(std::move(name));
      const std::vector<std::string> indicated = DiseaseNamesOf(FindingKind::NotIndicated, f.DiseaseCodes, diseases);
      return ToSjis("薬剤 ") + DrugOf(f) + ToSjis(" の適応病名がレセプトの病名にありません　適応病名: ") +
             (indicated.empty() ? ToSjis("（なし）") : Joined(indicated, ToSjis("、"))) +
             ToSjis(f.Donor ? "　臓器提供者の病名: " : "　レセプトの病名: ") + (own.empty() ? ToSjis("（なし）") : Joined(own, ToSjis("、")));
    }
    case FindingKind::Contraindicated: {
      // The receipt's diseases among the drug's contraindicated ones.
      std::vector<std::string> met;
      for (const std::int32_t code : receiptDiseases)
        if (std::find(f.DiseaseCodes.begin() + 10, f.DiseaseCodes.end(), code) != f.DiseaseCodes.end())
          if (std::string name = NameOf(code, diseases); std::find(met.begin(), met.end(), name) == met.end())
            met.push_back(std::move(name));
      return ToSjis("薬剤 ") + DrugOf(f) + ToSjis(" はレセプトの病名と禁忌です　禁忌の病名: ") +
             (met.empty() ? ToSjis("（なし）") : Joined(met, ToSjis("、")));
    }
    case FindingKind::DayCount:
      return ToSjis("日ごとの回数の合計が回数と合いません ") + f.Record + ":" + DrugOf(f);
    case FindingKind::PointsTotal:
      if (f.Donor) return f.Note;  // a donor's TS, which the note names
      return ToSjis("請求点 ") + (f.Claimed.empty() ? ToSjis("（空）") : f.Claimed) + ToSjis("点、明細の合計 ") +
             std::to_string(f.Computed) + ToSjis("点");
    default:
      return f.Note;
  }
}

std::string RowNote(WindowGrid, RowMark mark, const std::vector<std::string>& explanations) {
  const std::string colour = MarkColourName(mark);
  if (colour.empty() || explanations.empty()) return {};
  return colour + ToSjis("の行: ") + Joined(explanations, ToSjis("　／　"));
}

std::string PointsSumLine(const std::string& rowName, const Finding& pointsTotal) {
  return rowName + ToSjis(": ") + FindingExplanation(pointsTotal, nullptr, {});
}

}  // namespace quillet
