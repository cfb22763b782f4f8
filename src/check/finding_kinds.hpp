#pragma once
// Every kind of finding in one table: its name, its severity, whether
// quillet.ini can turn it off, where and how the main window shows it, its
// column of the problem list and its words in the legend. Everything that
// names, counts, switches off, paints or lists findings reads this table, so a
// new kind is one row here and its rule.
#include <array>
#include <cstddef>
#include <string_view>

#include "check/row_mark.hpp"
#include "receipt/claim_record.hpp"

namespace quillet {

// In the order of kFindingKindTable, which is the order every list and count shows them in.
enum class FindingKind {
  UnknownCode,
  UnknownDisease,
  NotIndicated,
  Contraindicated,
  DayCount,
  PointsTotal,
  PayerNumber,
  VisitDays,
  DuplicatePatient,
  DiseaseDate,
  SuspectedDisease,
  PayerLine,
  NoDisease,
  ClaimHeader,
  FileTotal,
  InsuredNumber,
  // The payers' own rules, judged by their national masters (national-masters=).
  CareSetting,
  RetiredCode,
  VisitCount,
  AgeLimit,
  InstitutionKind,
  AgeAddition,
  AdditionBase,
  JudgementFee,
  ManagementAddition,
  // What a procedure needs (a disease, a drug, a quantity) and the diseases
  // the payer pays for, by the same masters.
  DiseaseRequirement,
  DrugRequirement,
  DiseaseMaster,
  Quantity,
  // The electronic point table's rules (point-table=); the count limits also
  // by the national procedure master where the table lacks the code.
  ExclusivePair,
  BundledItem,
  CountLimit,
  CountLimitWarning,
  // Across the clinic's claims of earlier months (earlier-claims=).
  FirstVisit,
};

// Error: what the payer's checks return or cut. Warning: what the clerk
// should look at before submitting.
enum class Severity { Error, Warning };

// Where the main window shows a finding of a kind.
enum class KindPlace {
  Row,       // its row of the detail, disease or totals grid takes the kind's mark
  DayView,   // its detail row takes the mark in the day view
  PayerBox,  // the box that shows the HO or KO number
  ReBoxes,   // the boxes of the RE fields the kind names
  File,      // the claim file as a whole: said once when the file opens, and above the problem list
  Nowhere,   // no place of its own: the problem list and the check output tell it
};

struct FindingKindRow {
  FindingKind Kind;
  std::string_view Name;  // as quillet.ini, the check output and the driver write it
  Severity Level;
  bool CanTurnOff;        // by quillet.ini; the others are what the rows are painted by
  KindPlace Place;
  // Place Row or DayView: the mark its row takes, and how grave the mark is
  // when several findings land on one row: the greatest wins the colour.
  RowMark Mark;
  int Precedence;
  // A finding of the kind on the RE line: the RE fields whose boxes carry its
  // note (0 for none), whatever its Place for the other lines.
  std::array<int, 2> ReFields;
  // Its colour in the window and in its column of the problem list.
  MarkRole Colour;
  // Texts for the screen (UTF-8; the core takes them into CP932 with ToSjis):
  // its words in the legend under the grids (empty: not in the legend), and
  // the header of its problem-list column with the header's tip.
  std::string_view Legend;
  std::string_view Column;
  std::string_view ColumnTip;
};

inline constexpr FindingKindRow kFindingKindTable[] = {
    {FindingKind::UnknownCode, "unknown-code", Severity::Error, false, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "マスタにないコード", "未コード", "マスタにないコード（診療・薬剤・器材・コメント）"},
    {FindingKind::UnknownDisease, "unknown-disease", Severity::Error, false, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "マスタにない病名", "病名", "マスタにない病名・修飾語"},
    // A drug the clinic's table does not indicate may still be billed with a reason.
    {FindingKind::NotIndicated, "not-indicated", Severity::Warning, false, KindPlace::Row, RowMark::NotIndicated, 2,
     {}, MarkRole::NotIndicated, "適応病名がない薬剤", "適応外", "適応病名のない薬剤"},
    {FindingKind::Contraindicated, "contraindicated", Severity::Error, false, KindPlace::Row,
     RowMark::Contraindicated, 4, {}, MarkRole::Contraindicated, "禁忌病名のある薬剤", "禁忌", "禁忌病名のある薬剤"},
    {FindingKind::DayCount, "day-count", Severity::Error, false, KindPlace::DayView, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "回数の不一致", "日数", "日ごとの回数の合計が回数と合わない行"},
    {FindingKind::PointsTotal, "points-total", Severity::Error, false, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "請求点の不一致", "請求点", "請求点が明細の点数の合計と合わない保険・公費"},
    {FindingKind::PayerNumber, "payer-number", Severity::Error, true, KindPlace::PayerBox, RowMark::None, 0, {},
     MarkRole::Wrong, "番号の誤り", "番号", "保険者番号・公費負担者番号・受給者番号の検証番号か桁数の誤り"},
    {FindingKind::VisitDays, "visit-days", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "実日数の不一致", "実日数", "実日数が明細に印のある日の数と合わない保険・公費"},
    {FindingKind::DuplicatePatient, "duplicate-patient", Severity::Error, true, KindPlace::ReBoxes, RowMark::None,
     0, {re::ChartNumber, re::PatientName}, MarkRole::Wrong, "同じ患者のレセ", "重複",
     "同じ患者・種別・保険者のレセが先にある"},
    // A birth date is on the RE line: its box.
    {FindingKind::DiseaseDate, "disease-date", Severity::Error, true, KindPlace::Row, RowMark::DiseaseDate, 3,
     {re::BirthDate}, MarkRole::Wrong, "日付の誤り", "日付", "診療月より後の開始日・生年月日、生年月日より前の開始日"},
    // A suspected disease may rightly stay open: the clerk decides.
    {FindingKind::SuspectedDisease, "suspected-disease", Severity::Warning, true, KindPlace::Row,
     RowMark::SuspectedDisease, 1, {}, MarkRole::Doubt, "長く続く疑い病名", "疑い", "長く継続中の疑い病名（警告）"},
    // The grids keep the first HO and leave a repeated KO out.
    {FindingKind::PayerLine, "payer-line", Severity::Error, false, KindPlace::Nowhere, RowMark::None, 0, {},
     MarkRole::Unmatched, "", "保険行", "繰り返されたHO・KO"},
    // The payer returns at once a receipt without a disease; the receipt as a whole is wrong.
    {FindingKind::NoDisease, "no-disease", Severity::Error, false, KindPlace::ReBoxes, RowMark::None, 0,
     {re::ReceiptNumber}, MarkRole::Wrong, "傷病名なし", "病名なし", "傷病名（SYレコード）のないレセ"},
    // The payer refuses the whole file for its header or its closing record.
    {FindingKind::ClaimHeader, "claim-header", Severity::Error, false, KindPlace::File, RowMark::None, 0, {},
     MarkRole::Wrong, "", "IR", "ヘッダ（IRレコード）の請求年月・審査支払機関・都道府県・医療機関コードの誤り"},
    {FindingKind::FileTotal, "file-total", Severity::Error, false, KindPlace::File, RowMark::None, 0, {},
     MarkRole::Wrong, "", "GO", "GOレコード（総件数・総合計点数）がない、またはレセプトと合わない"},
    // The payer cannot find the patient's card without it.
    {FindingKind::InsuredNumber, "insured-number", Severity::Error, false, KindPlace::PayerBox, RowMark::None, 0, {},
     MarkRole::Wrong, "証の番号なし", "証番号", "HOに被保険者証等の番号がない、KOに法別が求める受給者番号がない"},
    // The payers' own rules: they run only with their masters named in quillet.ini.
    {FindingKind::CareSetting, "care-setting", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "入院・入院外の別に合わない診療行為", "入外",
     "入院に限る診療行為が入院外のレセに、入院外に限るものが入院のレセにある（全国マスタ）"},
    {FindingKind::RetiredCode, "retired-code", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "廃止・未収載のコード", "廃止",
     "全国マスタにない、または診療月より前に廃止された診療行為・医薬品コード"},
    {FindingKind::VisitCount, "visit-count", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "実日数を超える回数", "回数",
     "初診・再診の回数の合計、または実日数以下とされる診療行為の回数が実日数を超える（全国マスタ）"},
    {FindingKind::AgeLimit, "age-limit", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "算定できる年齢の外", "年齢", "算定できる年齢の範囲外の患者の診療行為（全国マスタ）"},
    {FindingKind::InstitutionKind, "institution-kind", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5,
     {}, MarkRole::Unmatched, "病院・診療所の別に合わない診療行為", "病診",
     "病院に限る診療行為を診療所が、診療所に限るものを病院が算定している（全国マスタ、設定の病院・診療所の別）"},
    {FindingKind::AgeAddition, "age-addition", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "年齢の帯の外の年齢加算", "年齢加算", "年齢加算（乳幼児加算など）が算定できる年齢の帯の外（全国マスタ）"},
    {FindingKind::AdditionBase, "addition-base", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "基本の診療行為のない注加算", "注加算",
     "同じ日に基本の診療行為のない注加算、同時に算定できない注加算（同じ注加算コード・通番）（全国マスタ）"},
    {FindingKind::JudgementFee, "judgement-fee", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "判断料の重複・検査のない判断料", "判断料",
     "同じグループの判断料が月に2回以上、またはそのグループの検査のない判断料（全国マスタ）"},
    {FindingKind::ManagementAddition, "management-addition", Severity::Error, true, KindPlace::Row, RowMark::Uncoded,
     5, {}, MarkRole::Unmatched, "外来管理加算を算定できない日", "外来管理",
     "外来管理加算を算定できない診療行為と同じ日の外来管理加算（全国マスタ）"},
    // What a procedure needs, and the diseases the payer pays for: on the
    // procedure's detail row, a disease's on its disease row.
    {FindingKind::DiseaseRequirement, "disease-requirement", Severity::Error, true, KindPlace::Row, RowMark::Uncoded,
     5, {}, MarkRole::Unmatched, "対象の傷病名がない診療行為", "要病名",
     "特定疾患・てんかん・皮膚科特定疾患・難病など、算定に要る種類の傷病名がレセにない診療行為（全国マスタ）"},
    {FindingKind::DrugRequirement, "drug-requirement", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5,
     {}, MarkRole::Unmatched, "対象の医薬品がない診療行為", "要薬剤",
     "麻薬・毒薬・覚醒剤原料・向精神薬、神経破壊剤、生物学的製剤など、算定に要る種類の医薬品がレセにない診療行為（全国マスタ）"},
    {FindingKind::DiseaseMaster, "disease-master", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "保険請求外・単独使用禁止の傷病名", "病名区分",
     "傷病名がすべて保険請求外、または修飾語と組み合わせる傷病名が修飾語なし（全国マスタ）"},
    {FindingKind::Quantity, "quantity", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "数量の誤り", "数量",
     "数量データの要る診療行為に数量がない、またはきざみ値の下限に届かない数量（全国マスタ）"},
    // The electronic point table: they run only with its folder named in quillet.ini.
    {FindingKind::ExclusivePair, "exclusive-pair", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "併せて算定できない組", "背反",
     "同じ日・同じ月・同時・1週間のうちに併せて算定できない診療行為の組（電子点数表の背反テーブル）"},
    {FindingKind::BundledItem, "bundled-item", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "ほかに包括される項目", "包括",
     "ほかの診療行為に包括されていて算定できない項目（電子点数表の包括テーブル）"},
    {FindingKind::CountLimit, "count-limit", Severity::Error, true, KindPlace::Row, RowMark::Uncoded, 5, {},
     MarkRole::Unmatched, "算定回数の上限超え", "上限",
     "1日・1週・1月などの算定回数の上限を超える診療行為（電子点数表の算定回数テーブル）"},
    // A period or unit the tables leave open and that this program chose: the clerk decides.
    {FindingKind::CountLimitWarning, "count-limit-warning", Severity::Warning, true, KindPlace::Row, RowMark::Uncoded,
     5, {}, MarkRole::Unmatched, "算定回数の上限超え（要確認）", "上限?",
     "単位の定めのない上限回数（全国マスタ）や、一連・疾患ごと・入院中の上限を月で数えて超える（警告）"},
    // Across the earlier months: they run only with earlier-claims= in quillet.ini.
    // A warning: a patient told the care had ended may rightly start again.
    {FindingKind::FirstVisit, "first-visit", Severity::Warning, true, KindPlace::Row, RowMark::SuspectedDisease, 1,
     {}, MarkRole::Doubt, "前月の病名が続く初診", "初診", "前月のレセに継続中の傷病名がある患者の初診料（縦覧、警告）"},
};

// The kinds judged by the payers' national masters: without them they never
// occur, and the check's counts leave them out.
constexpr bool NeedsNationalMasters(FindingKind kind) {
  return kind == FindingKind::CareSetting || kind == FindingKind::RetiredCode || kind == FindingKind::VisitCount ||
         kind == FindingKind::AgeLimit || kind == FindingKind::InstitutionKind || kind == FindingKind::AgeAddition ||
         kind == FindingKind::AdditionBase || kind == FindingKind::JudgementFee ||
         kind == FindingKind::ManagementAddition || kind == FindingKind::DiseaseRequirement ||
         kind == FindingKind::DrugRequirement || kind == FindingKind::DiseaseMaster || kind == FindingKind::Quantity;
}

// The kinds judged by the electronic point table (背反, 包括, 算定回数).
constexpr bool NeedsPointTable(FindingKind kind) {
  return kind == FindingKind::ExclusivePair || kind == FindingKind::BundledItem || kind == FindingKind::CountLimit;
}
// The count limits read as warnings: by the point table's 算定回数テーブル, or
// by the national procedure master's 上限回数 where the table lacks the code;
// they run with either.
constexpr bool NeedsPointTableOrNationalMasters(FindingKind kind) { return kind == FindingKind::CountLimitWarning; }
// The kinds judged across the clinic's earlier months: without their claim
// files they never occur, and the check's counts leave them out.
constexpr bool NeedsEarlierClaims(FindingKind kind) { return kind == FindingKind::FirstVisit; }

inline constexpr std::size_t kFindingKindCount = std::size(kFindingKindTable);

constexpr const FindingKindRow& KindRow(FindingKind kind) { return kFindingKindTable[static_cast<std::size_t>(kind)]; }

// Every kind, in the table's order.
inline constexpr std::array<FindingKind, kFindingKindCount> kFindingKinds = [] {
  std::array<FindingKind, kFindingKindCount> kinds{};
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = kFindingKindTable[i].Kind;
  return kinds;
}();

// How grave a mark is: the precedence of the kinds that give it; 0 for no mark.
constexpr int MarkPrecedence(RowMark mark) {
  if (mark == RowMark::None) return 0;
  for (const FindingKindRow& row : kFindingKindTable)
    if (row.Mark == mark) return row.Precedence;
  return 0;
}

// A row's mark after a finding of `kind` lands on it: the graver of the two.
constexpr RowMark MarkWith(RowMark current, FindingKind kind) {
  const RowMark mark = KindRow(kind).Mark;
  return MarkPrecedence(mark) > MarkPrecedence(current) ? mark : current;
}

namespace finding_kinds_detail {
constexpr bool TableIsSound() {
  for (std::size_t i = 0; i < kFindingKindCount; ++i) {
    const FindingKindRow& row = kFindingKindTable[i];
    // KindRow and the counts by kind index the table by the enum.
    if (static_cast<std::size_t>(row.Kind) != i || row.Name.empty() || row.Column.empty()) return false;
    // A kind that marks a row paints it in its mark's colour; one that does
    // not gives no mark.
    const bool marks = row.Place == KindPlace::Row || row.Place == KindPlace::DayView;
    if (marks != (row.Mark != RowMark::None) || (marks && RoleOf(row.Mark) != row.Colour)) return false;
    if (marks != (row.Precedence > 0)) return false;
    // What no row or box of the main window shows has no word in its legend.
    const bool unpainted = row.Place == KindPlace::Nowhere || row.Place == KindPlace::File;
    if (unpainted != row.Legend.empty()) return false;
    if (row.Place == KindPlace::ReBoxes && row.ReFields[0] == 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      const FindingKindRow& other = kFindingKindTable[j];
      if (other.Name == row.Name || other.Column == row.Column) return false;
      // One mark, one precedence: and two marks that may meet on a row never tie.
      if ((other.Mark == row.Mark) != (other.Precedence == row.Precedence) && marks) return false;
    }
  }
  return true;
}
}  // namespace finding_kinds_detail
static_assert(finding_kinds_detail::TableIsSound(), "kFindingKindTable: a row out of order, doubled or inconsistent");

}  // namespace quillet
