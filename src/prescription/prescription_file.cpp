#include "prescription/prescription_file.hpp"

#include <cstdio>

#include "text/cp932.hpp"
#include "text/line_reader.hpp"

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

}  // namespace quillet
