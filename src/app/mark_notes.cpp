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

}  // namespace

std::vector<MarkLegendEntry> MarkLegend() {
  return {
      {WindowGrid::Detail, RowMark::Uncoded, ToSjis("黄: マスタにないコード・病名、合計や日数の不一致")},
      {WindowGrid::Detail, RowMark::NotIndicated, ToSjis("水色: 適応病名がない薬剤")},
      {WindowGrid::Detail, RowMark::Contraindicated, ToSjis("桃色: 禁忌病名のある薬剤")},
      {WindowGrid::Disease, RowMark::DiseaseDate, ToSjis("赤: 日付・番号の誤り")},
      {WindowGrid::Disease, RowMark::SuspectedDisease, ToSjis("橙: 長く続く疑い病名")},
  };
}

std::string MarkColourName(WindowGrid grid, RowMark mark) {
  if (mark == RowMark::None) return {};
  if (grid == WindowGrid::Totals) return ToSjis("黄");
  switch (mark) {
    case RowMark::NotIndicated: return ToSjis("水色");
    case RowMark::Contraindicated: return ToSjis("桃色");
    case RowMark::DiseaseDate: return ToSjis("赤");
    case RowMark::SuspectedDisease: return ToSjis("橙");
    default: return ToSjis("黄");
  }
}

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

std::string RowNote(WindowGrid grid, RowMark mark, const std::vector<std::string>& explanations) {
  const std::string colour = MarkColourName(grid, mark);
  if (colour.empty() || explanations.empty()) return {};
  return colour + ToSjis("の行: ") + Joined(explanations, ToSjis("　／　"));
}

std::string PointsSumLine(const std::string& rowName, const Finding& pointsTotal) {
  return rowName + ToSjis(": ") + FindingExplanation(pointsTotal, nullptr, {});
}

}  // namespace quillet
