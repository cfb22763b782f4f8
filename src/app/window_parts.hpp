#pragma once
// The main window's boxes, its grids and their columns, by what they show.
namespace quillet {

// The main window's boxes by what they show. The number is the box's own: its
// key "EditN" in the driver's JSON and its Qt object name.
namespace box {
inline constexpr int Prefecture = 1, InstitutionCode = 2, ClinicName = 3, ChartNumber = 4, PatientName = 5, Sex = 6,
                     BirthDate = 7, Insurer = 8, InsuranceSymbol = 9, FirstPublicPayer = 10, FirstRecipient = 11,
                     SecondPublicPayer = 12, SecondRecipient = 13, SpecialNotes = 14, ClaimMonth = 15,
                     ReceiptOfCount = 16, TreatmentMonth = 17, BenefitRatio = 18, InsuranceNumber = 19,
                     GenericRatio = 20, ChartSearch = 21, DrugLines = 22, CutOffValue = 23;
inline constexpr int Count = 23;  // Edit1 .. Edit23
}  // namespace box

// Columns of the detail grid in its detail layout: column n - 1 shows field n
// of an SI, IY or TO line, unless named otherwise here.
namespace detail_column {
inline constexpr int Kind = 0, Category = 1, Payer = 2, Name = 3, Quantity = 4, Points = 5, Count = 6, Unit = 7,
                     UnitPrice = 8, MaterialName = 9, Specification = 10;
}  // namespace detail_column

// Columns of the totals grid.
namespace totals_column {
inline constexpr int ActualDays = 1, Points = 2, Copayment = 3;
}  // namespace totals_column

// Rows of the totals grid: the insurance, then the n-th public expense on row
// FirstPublicExpense + n - 1 (a third and later one add rows of their own).
namespace totals_row {
inline constexpr int Insurance = 1, FirstPublicExpense = 2, SecondPublicExpense = 3;
}  // namespace totals_row

// Columns of the disease grid.
namespace disease_column {
inline constexpr int Number = 0, Name = 1, StartDate = 2, Outcome = 3, MainDisease = 4, Comment = 5;
}  // namespace disease_column

// The grids of the main window, for an event on one of them.
enum class WindowGrid { Detail, Totals, Disease };

}  // namespace quillet
