#include "check/first_visit.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "check/disease_dates.hpp"
#include "masters/drug_disease.hpp"
#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "view/dates.hpp"

namespace quillet {
namespace {

// The 初診料 codes proper, sorted.
constexpr std::array<std::int32_t, 12> kFirstVisitFees = {111000110, 111011810, 111012510, 111012610,
                                                          111012710, 111012810, 111014210, 111014310,
                                                          111014410, 111014510, 111014610, 111014710};


}  // namespace

bool IsFirstVisitFee(std::int32_t code, const NationalMasters* national) {
  if (std::binary_search(kFirstVisitFees.begin(), kFirstVisitFees.end(), code)) return true;
  if (!national) return false;
  const NationalProcedure* procedure = national->FindProcedure(code);
  return procedure && procedure->VisitDays == 2 && procedure->DaysOrCount == 1;
}

void CheckFirstVisit(const Receipt& receipt, const EarlierClaims& earlier, const Masters& masters,
                     const NationalMasters* national, std::vector<Finding>& out) {
  const ClaimRecord* first = nullptr;
  for (const ClaimRecord* line : receipt.Details()) {
    if (line->Kind() != "SI") continue;
    const std::string_view code = BilledLine(*line).ItemCode();
    if (code.size() != 9 || !IsPlainDigits(code) || !IsFirstVisitFee(*ReadInt(code), national)) continue;
    first = line;
    break;
  }
  if (!first) return;
  const std::optional<int> month = ReadClaimMonth(ReLine(receipt.RE()).TreatmentMonth());
  if (!month) return;  // the date check tells a treatment month that is none
  const EarlierPatient patient = earlier.PatientOf(receipt);
  if (patient.Empty()) return;
  const std::int32_t before = AddMonths(*month, -1);
  const std::vector<std::int32_t> open = earlier.OpenDiseasesIn(patient, before);
  if (open.empty()) return;
  // The first open disease the master names stands for them all.
  std::string named;
  for (const std::int32_t code : open)
    if (IsDiseaseCode(code))
      if (const MasterText name = masters.FindDiseaseName(DiseaseCodeText(code))) {
        named = *name;
        break;
      }
  std::string diseases = named.empty() ? std::to_string(open.size()) + QUILLET_SJIS(" 件")
                         : open.size() == 1 ? named
                                            : named + QUILLET_SJIS(" ほか ") + std::to_string(open.size() - 1) +
                                                  QUILLET_SJIS(" 件");
  const BilledLine billed(*first);
  Finding& f = out.emplace_back();
  f.Kind = FindingKind::FirstVisit;
  f.Line = first->LineNumber();
  f.Record = "SI";
  f.Code.assign(billed.ItemCode());
  f.Part = FindingPart::Line;
  if (const DrugEntry* entry = masters.FindDrug(billed.ItemCode())) f.Name = masters.DrugName(*entry);
  f.Note = QUILLET_SJIS("前月（") + SlashedMonth(before) + QUILLET_SJIS(" 診療）のレセプトに継続中の傷病名（") + diseases +
           QUILLET_SJIS("）があります。治療が続いていれば初診料は算定できません");
}


}  // namespace quillet
