#pragma once
// The payers' computer checks that read their electronic point table: two
// procedures that may not be billed together within a period (背反), an item
// bundled into another procedure (包括), and how often a procedure may be
// billed (算定回数). Where the table holds no count limit of a code, the
// national procedure master's 上限回数 (column 36, no period given) is counted
// over the month, as a warning.
//
// The periods as this program reads them (a claim records days, never hours):
//   背反 1日につき and 同時: a day both codes are billed on (同時 cannot be
//     told apart from the same day in a claim); 同一月内: the receipt; 1週間につき:
//     two days less than seven days apart (day 1 and day 7, not day 8).
//   包括単位 1 one day, 3 the same time, 6 one surgery: the day of the code
//     whose group it is; 2 the same month: the receipt; 5 the week before the
//     surgery: that day and the seven days before it.
//   算定回数 121 a day, 138 a week and 142 two weeks (any seven or fourteen
//     days running), 131 a month; the longer periods add the same patient's
//     counts of the earlier months read: 143 two months is the treatment
//     month and the one before, 144-147 three to twelve months, 161 two
//     years and 148 five years likewise; 53 per patient and 135 the first
//     time reach back to every month read (135: any earlier billing is one
//     too many). Without earlier months they count the month alone, which
//     can only be fewer. 133 while in hospital, 141 a series (一連) and 151
//     per disease are counted over the month as a warning, as are rows with
//     a 特例条件.
#include <vector>

#include "check/check_settings.hpp"
#include "check/earlier_counts.hpp"
#include "check/finding.hpp"
#include "masters/masters.hpp"
#include "masters/national_masters.hpp"
#include "masters/point_table.hpp"
#include "receipt/receipt.hpp"

namespace quillet {

class EarlierClaims;

// Appends the receipt's findings of exclusive-pair, bundled-item, count-limit
// and count-limit-warning (those the settings leave on) on its SI lines; an
// organ donor's lines are left alone. `table` and `national` may each be null
// (their rules are then off). `earlier` holds the same patient's counts of
// earlier months for the limits longer than a month; null: none read.
void CheckPointTableRules(const Receipt& receipt, const PointTable* table, const NationalMasters* national,
                          const Masters& masters, const CheckSettings& settings, std::vector<Finding>& out,
                          const EarlierCounts* earlier = nullptr);
// The same with the clinic's earlier months: the patient's counts are read
// from `history` when a limit longer than a month first needs them, once per
// receipt; a receipt that bills no code with such a limit never looks.
void CheckPointTableRules(const Receipt& receipt, const PointTable* table, const NationalMasters* national,
                          const Masters& masters, const CheckSettings& settings, std::vector<Finding>& out,
                          const EarlierClaims& history);

// The months (YYYYMM) a count period of the 算定回数テーブル reaches back
// before the treatment month: 1 for two months (143), 5 for six (146), ...;
// -1 for the ones that reach back to the first claim (53 per patient, 135
// the first time); 0 for the periods within a month and those not counted
// across months.
int EarlierMonthsOfUnit(int unit);

// The month `back` months before `month` (YYYYMM).
int MonthsBefore(int month, int back);

}  // namespace quillet
