#include "check/duplicate_patients.hpp"

#include "text/cp932.hpp"

namespace quillet {
namespace {

constexpr int kReceiptType = 3;  // RE field 3

// The name without ASCII and ideographic blanks: "山田　太郎" and "山田太郎" are one name.
void AppendWithoutBlanks(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t n = IsSjisLeadByte(b) && i + 1 < text.size() ? 2 : 1;
    const std::string_view c = text.substr(i, n);
    if (c != " " && c != "\x81\x40") out += c;
    i += n;
  }
}

}  // namespace

void MakePatientKeys(const Receipt& receipt, PatientKeys& keys) {
  keys.ByChart.clear();
  keys.ByName.clear();
  const ClaimRecord& re = receipt.RE();
  // Type and payers first, then what names the patient; a separator no CP932
  // text holds keeps the parts apart.
  std::string common(re.Field(kReceiptType));
  common += '\x1f';
  if (!receipt.HO().empty()) {
    common += receipt.HO().front()->Field(field::PayerNumber);
  } else {
    for (const ClaimRecord* ko : receipt.KO()) {
      common += ko->Field(field::PayerNumber);
      common += ',';
    }
  }
  common += '\x1f';
  if (const std::string_view chart = re.Field(field::ChartNumber); !chart.empty()) {
    keys.ByChart = "C" + common;
    keys.ByChart += chart;
  }
  const std::string_view name = re.Field(field::PatientName);
  const std::string_view birth = re.Field(field::BirthDate);
  if (!birth.empty()) {
    std::string key = "N" + common;
    AppendWithoutBlanks(key, name);
    if (key.size() > common.size() + 1) {
      key += '\x1f';
      key += birth;
      keys.ByName = std::move(key);
    }
  }
}

bool DuplicatePatients::Check(const Receipt& receipt, const PatientKeys& keys, Finding& out) {
  const Earlier now{receipt.Position + 1, receipt.RE().LineNumber()};
  const Earlier* earlier = nullptr;
  const char* by = "";
  for (const std::string* key : {&keys.ByChart, &keys.ByName}) {
    if (key->empty()) continue;
    const auto [it, added] = seen_.try_emplace(*key, now);
    if (!added && !earlier) {
      earlier = &it->second;
      by = key == &keys.ByChart ? "カルテ番号" : "氏名と生年月日";
    }
  }
  if (!earlier) return false;
  out = Finding{};
  out.Kind = FindingKind::DuplicatePatient;
  out.Line = now.Line;
  out.Record = "RE";
  out.Code = std::string(receipt.ChartNumber());
  out.Name = std::string(receipt.PatientName());
  out.EarlierReceipt = earlier->Receipt;
  out.EarlierLine = earlier->Line;
  out.Note = ToSjis(std::string("レセ ") + std::to_string(earlier->Receipt) + "（" + std::to_string(earlier->Line) +
                    "行目）と" + by + "・種別・保険者が同じです");
  return true;
}

}  // namespace quillet
