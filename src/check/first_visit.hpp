#pragma once
// 初診料 billed to a patient still in care: the same patient's receipt of the
// month before at this clinic left a disease open (outcome 1). The payers'
// 縦覧 check returns such a 初診料 unless the care had ended in between; the
// clerk decides, so it is a warning.
#include <cstdint>
#include <vector>

#include "check/earlier_claims.hpp"
#include "check/finding.hpp"
#include "masters/masters.hpp"
#include "masters/national_masters.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

// Whether a procedure code is a 初診料: one of the 初診料 codes of the
// procedure master's 初診 section (111000110 初診料, 111011810 its second
// department of the day, 111012510 without a referral, 111012710 特定妥結率,
// and their 情報通信機器 forms), or, with the national master, a code whose
// column 27 is 2 (初診・再診) and column 28 is 1 (初診), which adds the
// bundled fees of a first visit (小児科外来診療料 初診時 and the like). The
// 注 add-ons (乳幼児加算 and others) bill no visit of their own: none of them.
bool IsFirstVisitFee(std::int32_t code, const NationalMasters* national);

// Appends a FirstVisit finding on the receipt's first SI line of a 初診料
// when the patient's receipts of the treatment month before (RE field 4) in
// `earlier` left a disease open; the note names that month and the disease.
// An organ donor's lines are left alone.
void CheckFirstVisit(const Receipt& receipt, const EarlierClaims& earlier, const Masters& masters,
                     const NationalMasters* national, std::vector<Finding>& out);

}  // namespace quillet
