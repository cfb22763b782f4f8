#include "check/duplicate_patients.hpp"

#include <algorithm>
#include <optional>

#include "receipt/record_views.hpp"
#include "text/cp932.hpp"

namespace quillet {
namespace {

// FNV-1a over the key's bytes.
std::uint64_t HashOf(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

void MakePatientKeys(const Receipt& receipt, PatientKeys& keys) {
  // Written into the keys' own storage, which a pass reuses receipt after receipt.
  std::string& byChart = keys.ByChart;
  std::string& byName = keys.ByName;
  byChart.clear();
  byName.clear();
  const ReLine reLine(receipt.RE());
  // Type and payers first, then what names the patient; a separator no CP932
  // text holds keeps the parts apart. The common part is written once, after
  // the "C", and copied behind the "N".
  byChart += 'C';
  byChart += reLine.ReceiptType();
  byChart += '\x1f';
  if (!receipt.HO().empty()) {
    byChart += PayerLine(*receipt.HO().front()).PayerNumber();
  } else {
    for (const ClaimRecord* line : receipt.KO()) {
      byChart += PayerLine(*line).PayerNumber();
      byChart += ',';
    }
  }
  byChart += '\x1f';
  const std::size_t commonEnd = byChart.size();
  const std::string_view name = reLine.PatientName();
  const std::string_view birth = reLine.BirthDate();
  if (!birth.empty()) {
    byName += 'N';
    byName.append(byChart, 1, commonEnd - 1);
    AppendWithoutBlanks(byName, name);
    if (byName.size() > commonEnd) {
      byName += '\x1f';
      byName += birth;
    } else {
      byName.clear();
    }
  }
  if (const std::string_view chart = reLine.ChartNumber(); !chart.empty())
    byChart += chart;
  else
    byChart.clear();
  keys.ChartHash = HashOf(keys.ByChart);
  keys.NameHash = HashOf(keys.ByName);
}

std::optional<DuplicatePatients::Earlier> DuplicatePatients::FirstWith(std::string_view key, std::uint64_t hash,
                                                                      const Earlier& now) {
  if (2 * (used_ + 1) > slots_.size()) {  // at most half full: probes stay short
    std::vector<Slot> old(std::max<std::size_t>(1024, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.Receipt == 0) continue;
      std::size_t i = s.Hash & (slots_.size() - 1);
      while (slots_[i].Receipt != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
  }
  for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
    Slot& slot = slots_[i];
    if (slot.Receipt == 0) {
      slot = {hash, now.Line, now.Receipt, static_cast<std::uint32_t>(key.size()), keys_.size()};
      keys_ += key;
      ++used_;
      return std::nullopt;
    }
    if (slot.Hash == hash && std::string_view(keys_).substr(slot.KeyAt, slot.KeySize) == key)
      return Earlier{slot.Receipt, slot.Line};
  }
}

bool DuplicatePatients::Check(const Receipt& receipt, const PatientKeys& keys, Finding& out) {
  return Check(receipt.Position, receipt.RE().LineNumber(), receipt.ChartNumber(), receipt.PatientName(), keys, out);
}

bool DuplicatePatients::Check(std::int32_t position, std::int64_t reLine, std::string_view chartNumber,
                              std::string_view patientName, const PatientKeys& keys, Finding& out) {
  const Earlier now{position + 1, reLine};
  std::optional<Earlier> earlier;
  static const std::string byChart = ToSjis("とカルテ番号"), byName = ToSjis("と氏名と生年月日"),
                           receiptText = ToSjis("レセ "), lineText = ToSjis("（"), lineEnd = ToSjis("行目）"),
                           same = ToSjis("・種別・保険者が同じです");
  const std::string* by = &byChart;
  if (!keys.ByChart.empty()) earlier = FirstWith(keys.ByChart, keys.ChartHash, now);
  if (!keys.ByName.empty()) {
    const std::optional<Earlier> first = FirstWith(keys.ByName, keys.NameHash, now);
    if (!earlier && first) {
      earlier = first;
      by = &byName;
    }
  }
  if (!earlier) return false;
  out = Finding{};
  out.Kind = FindingKind::DuplicatePatient;
  out.Line = now.Line;
  out.Record = "RE";
  out.Code = std::string(chartNumber);
  out.Name = std::string(patientName);
  out.EarlierReceipt = earlier->Receipt;
  out.EarlierLine = earlier->Line;
  out.Note = receiptText + std::to_string(earlier->Receipt) + lineText + std::to_string(earlier->Line) + lineEnd + *by +
             same;
  return true;
}

}  // namespace quillet
