#include "prescription/prescription_file.hpp"

#include <algorithm>
#include <cstdio>

#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/encoding.hpp"
#include "text/line_reader.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// CP932 bytes of the words that make a line something other than a drug line.
constexpr std::string_view kReiwa = "\x97\xdf\x98\x61";              // 令和
constexpr std::string_view kFukuyaku = "\x95\x9e\x96\xf2";           // 服薬
constexpr std::string_view kGaiyoyaku = "\x8a\x4f\x97\x70\x96\xf2";  // 外用薬
constexpr std::string_view kBlankX = " \x82\x77";                    // " Ｘ"
constexpr std::string_view kIdeographicX = "\x81\x40\x82\x77";       // "　Ｘ"
constexpr std::string_view kIdeographicSpace = "\x81\x40";

}  // namespace

std::string PrescriptionFileName(int month, std::string_view dayText) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", month);
  return std::string("C:\\kvz\\work\\Syoho") + digits + std::string(dayText) + ".txt";
}

PrescriptionBlock ReadPrescriptionBlock(const std::filesystem::path& path, std::string_view patientName) {
  PrescriptionBlock block;
  LineReader file;
  if (!file.Open(path)) return block;  // BlockFileMissing
  // Names in another encoding would never match the patient's CP932 name.
  if (Status text = ExpectCp932Text(path); !text) {
    block.Status = BlockNotCp932;
    block.Error = text.Error();
    return block;
  }
  TextLine line;
  bool found = false;
  while (!found && file.ReadLine(line)) found = ContainsChars(line.Text, patientName);
  if (!found) {
    block.Status = BlockPatientMissing;
    return block;
  }
  block.Status = BlockFound;
  for (int header = 0; header < 7; ++header)
    if (!file.ReadLine(line)) return block;
  while (file.ReadLine(line)) {
    if (line.Text == "&") break;
    if (!line.Text.empty() && line.Text[0] == '!') continue;
    block.Lines.push_back(line.Text);
  }
  return block;
}

bool IsDrugLine(std::string_view line, bool indentFlag) {
  // An empty line names nothing; looking it up would only paint it yellow.
  if (line.empty()) return false;
  for (std::string_view word : {kReiwa, kFukuyaku, kGaiyoyaku, kBlankX, kIdeographicX})
    if (ContainsChars(line, word)) return false;
  if (indentFlag && (line[0] == ' ' || line.substr(0, 2) == kIdeographicSpace)) return false;
  return true;
}

namespace {

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

std::string PatientKey(std::string_view patientName) {
  const std::size_t p = FindChars(patientName, kIdeographicSpace);
  if (p == std::string_view::npos) return " " + std::string(patientName);
  std::string_view family = patientName.substr(0, p);
  while (!family.empty() && IsBlankOrControl(family.front())) family.remove_prefix(1);
  while (!family.empty() && IsBlankOrControl(family.back())) family.remove_suffix(1);
  return std::string(family) + " " + std::string(patientName.substr(p + kIdeographicSpace.size()));
}

const ClaimRecord* FindPrescriptionFeeLine(const Receipt& receipt, const DrugMaster* drugs) {
  static const std::string kFeeKana = ToSjis("処方せん料");
  static const std::string kFeeKanji = ToSjis("処方箋料");
  if (!drugs) return nullptr;
  for (const ClaimRecord* line : receipt.Details()) {
    if (!IsDetailKind(line->Kind())) continue;
    const DrugEntry* item = drugs->FindDrugByCode(BilledLine(*line).ItemCode());
    if (item && (ContainsChars(item->Name, kFeeKana) || ContainsChars(item->Name, kFeeKanji))) return line;
  }
  return nullptr;
}

std::vector<std::string> PrescriptionDays(const ClaimRecord& fee, int feeCount) {
  std::vector<std::string> days;
  const std::size_t wanted = static_cast<std::size_t>(std::clamp(feeCount, 0, 3));
  const DayTexts texts = BilledLine(fee).Days();
  for (int d = 1; d <= kMonthDays && days.size() < wanted; ++d) {
    // A day count such as "1" or "2": digits only, above zero.
    if (ReadCount(texts[static_cast<std::size_t>(d - 1)], 9).value_or(0) == 0) continue;
    char day[8];
    std::snprintf(day, sizeof day, "%02d", d);
    days.emplace_back(day);
  }
  return days;
}

}  // namespace quillet
