// The prescription check (Button17, key "b"): the prescription files of the
// days the receipt bills a prescription fee, shown in a new prescription window.
#include "app/prescription_check.hpp"

#include <algorithm>
#include <cstdio>

#include "app/form1.hpp"
#include "prescription/prescription_file.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

constexpr std::string_view kIdeographicSpace = "\x81\x40";

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// A day count such as "1" or "2": digits only, above zero.
bool IsPositiveCount(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return StrToInt(text) > 0;
}

}  // namespace

std::string MakePatientKey(std::string_view shownName) {
  const std::size_t p = FindChars(shownName, kIdeographicSpace);
  if (p == std::string_view::npos) return " " + std::string(shownName.substr(std::min<std::size_t>(1, shownName.size())));
  std::string_view family = shownName.substr(0, p);
  while (!family.empty() && IsBlankOrControl(family.front())) family.remove_prefix(1);
  while (!family.empty() && IsBlankOrControl(family.back())) family.remove_suffix(1);
  return std::string(family) + " " + std::string(shownName.substr(p + kIdeographicSpace.size()));
}

std::optional<int> FindPrescriptionFeeRow(const StringGrid& grid) {
  static const std::string kFeeKana = ToSjis("処方せん料");
  static const std::string kFeeKanji = ToSjis("処方箋料");
  for (int r = 1; r <= 99 && r < grid.RowCount(); ++r) {
    const std::string& name = grid.Cell(3, r);
    if (ContainsChars(name, kFeeKana) || ContainsChars(name, kFeeKanji)) return r;
    if (name.empty()) return std::nullopt;
  }
  return std::nullopt;
}

std::vector<std::string> CollectPrescriptionDays(const StringGrid& grid, int row, int feeCount) {
  std::vector<std::string> days;
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(feeCount, 0, 3));
  for (int c = 13; c <= 44 && c < grid.ColCount() && days.size() < wanted; ++c) {
    if (!IsPositiveCount(grid.Cell(c, row))) continue;
    char day[8];
    std::snprintf(day, sizeof day, "%02d", c - 12);
    days.emplace_back(day);
  }
  return days;
}

void Form1Model::Button17Click() {
  Guarded([&] {
    if (Form2.Visible) Form2.Close();
    FPatientName = MakePatientKey(Edit(5));
    const std::optional<int> feeRow = FindPrescriptionFeeRow(StringGrid1);
    if (!feeRow) return;
    const std::int32_t feeCount = StrToInt(StringGrid1.Cell(6, *feeRow));
    const std::vector<std::string> days = CollectPrescriptionDays(StringGrid1, *feeRow, feeCount);
    for (std::string& name : FPrescriptionFileNames) name.clear();
    // One file per billed day; never a path without a day.
    for (std::size_t i = 0; i < days.size(); ++i) FPrescriptionFileNames[i] = PrescriptionFileName(FTreatmentMonth, days[i]);
    // A new window for this check: its loading reports missing files before it shows.
    const std::int32_t generation = Form2.Generation + 1;
    Form2 = Form2Model();
    Form2.Generation = generation;
    Form2.FormCreate(*this);
    Form2.Show();
  });
}

}  // namespace quillet
