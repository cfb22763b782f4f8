#pragma once
// The month's drug amounts over a whole claim file, by the generic category the
// drug master gives each drug, and the texts the clinic reports from them: the
// generic-drug ratio and the cut-off value.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "masters/drug_master.hpp"
#include "text/line_reader.hpp"

namespace quillet {

// Sums of the IY lines' amounts (count x quantity, the fraction of each line
// dropped). 64-bit, so that no clinic's month overflows them.
struct DrugAmountTotals {
  std::int64_t generic = 0;           // category 1, generic drugs
  std::int64_t brandWithGeneric = 0;  // category 2, brand drugs for which generics exist
  std::int64_t allDrugs = 0;          // every IY line, whatever its category
  std::int64_t drugLines = 0;         // IY lines read

  bool operator==(const DrugAmountTotals&) const = default;
};

// Called for every IY line whose drug the master does not know, with the chart
// number and patient name of the receipt that holds it (empty before the first RE).
using UncodedDrugSink =
    std::function<void(std::string_view code, std::string_view chartNumber, std::string_view patientName)>;

// One pass over the whole file from `start`, each IY line on its own fields: a
// drug the master lacks counts in neither category, a missing or empty
// quantity or count gives the line the amount 0. A quantity or count that is
// not a number (or too large a one) ends the pass: the error names the file,
// the line and the field. `master` may be null (nothing is found).
Result<DrugAmountTotals> ScanDrugAmounts(LineReader& file, std::int64_t start, const DrugMaster* master,
                                         const UncodedDrugSink& onUncoded);

// numerator x 100 / denominator truncated toward zero, as decimal text; "-"
// when the denominator is 0.
std::string PercentText(std::int64_t numerator, std::int64_t denominator);

// CP932 texts of the result boxes.
std::string GenericRatioText(const DrugAmountTotals& t);  // 後発..有後先発..率..%
std::string DrugLinesText(const DrugAmountTotals& t);     // 薬剤総数..
std::string CutOffText(const DrugAmountTotals& t);        // 後発+有後先発..全薬..率..%
// The same figures spelled out (CP932): what each number counts and how the rate is made.
std::string GenericRatioExplanation(const DrugAmountTotals& t);
std::string DrugLinesExplanation(const DrugAmountTotals& t);
std::string CutOffExplanation(const DrugAmountTotals& t);

}  // namespace quillet
