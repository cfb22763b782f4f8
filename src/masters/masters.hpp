#pragma once
// The clinic's masters as the checks read them. Not owned; any of them may be
// missing (a master that could not be loaded): nothing is found in it, and the
// checks make none of the findings that would need it (a code is not called
// unknown for want of the master to look it up in).
#include "masters/disease_master.hpp"
#include "masters/drug_disease.hpp"
#include "masters/drug_master.hpp"

namespace quillet {

struct Masters {
  const DrugMaster* Drugs = nullptr;               // yak.csv
  const DrugDiseaseTable* Indications = nullptr;   // drdi.csv, by drug code
  const DiseaseMaster* Diseases = nullptr;         // diag.ref
  const CommentMaster* Comments = nullptr;         // comment.yak

  const DrugEntry* FindDrug(std::string_view code) const { return Drugs ? Drugs->FindDrugByCode(code) : nullptr; }
  const std::string* FindDisease(std::string_view code) const {
    return Diseases ? Diseases->FindDiseaseByCode(code) : nullptr;
  }
  MasterText FindDiseaseName(std::string_view code) const {
    return Diseases ? Diseases->FindDiseaseName(code) : MasterText();
  }
  // The name of a drug FindDrug found, to be viewed.
  MasterText DrugName(const DrugEntry& drug) const { return Drugs ? Drugs->NameOf(drug) : MasterText(); }
  const std::string* FindModifier(std::string_view code) const {
    return Diseases ? Diseases->FindModifierByCode(code) : nullptr;
  }
};

}  // namespace quillet
