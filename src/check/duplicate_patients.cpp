#include "check/duplicate_patients.hpp"

#include <algorithm>
#include <optional>

#include "receipt/claim_file.hpp"
#include "receipt/record_views.hpp"
#include "text/line_reader.hpp"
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

struct DuplicatePatients::Reader {
  LineReader file;
  Receipt receipt;
  PatientKeys keys;
  // The keys of the receipts read last, by their number: a patient billed
  // many times is read again once.
  struct Kept {
    std::int32_t Receipt = 0;
    std::string ByChart, ByName;
  };
  static constexpr std::size_t kKept = 256;
  std::vector<Kept> kept = std::vector<Kept>(kKept);
};

DuplicatePatients::DuplicatePatients() = default;
DuplicatePatients::DuplicatePatients(std::filesystem::path file) : file_(std::move(file)) {}
DuplicatePatients::DuplicatePatients(std::filesystem::path file, PlaceLookup places)
    : file_(std::move(file)), lookup_(std::move(places)) {}

void DuplicatePatients::Expect(std::size_t receipts) {
  // Two keys a receipt, the table at most three quarters full after them.
  const std::size_t wanted = (2 * receipts * 4) / 3 + 2;
  if (wanted > slots_.size()) Grow(wanted);
}

void DuplicatePatients::Grow(std::size_t size) {
  std::vector<Slot> old(size);
  old.swap(slots_);
  for (const Slot& s : old) {
    if (s.Receipt == 0) continue;
    std::size_t i = static_cast<std::size_t>((static_cast<std::uint64_t>(s.Tag) * slots_.size()) >> 32);
    while (slots_[i].Receipt != 0) i = i + 1 == slots_.size() ? 0 : i + 1;
    slots_[i] = s;
  }
}
DuplicatePatients::~DuplicatePatients() = default;
DuplicatePatients::DuplicatePatients(DuplicatePatients&&) noexcept = default;
DuplicatePatients& DuplicatePatients::operator=(DuplicatePatients&&) noexcept = default;

std::size_t DuplicatePatients::MemoryBytes() const {
  std::size_t bytes = slots_.capacity() * sizeof(Slot) + places_.capacity() * sizeof(PlacesBlock);
  for (const PlacesBlock& b : places_) bytes += kPlacesBlock * (b.Whole ? sizeof(Place) : sizeof(Near));
  return bytes;
}

void DuplicatePatients::AddPlace(Place place) {
  const auto i = static_cast<std::size_t>(receipts_);
  const std::size_t k = i % kPlacesBlock;
  if (k == 0) {
    PlacesBlock& fresh = places_.emplace_back();
    fresh.Base = place;
    // A first receipt not taken gives no base to count from.
    if (place.FilePosition < 0) fresh.Whole = std::make_unique<Place[]>(kPlacesBlock);
    else fresh.Nears = std::make_unique<Near[]>(kPlacesBlock);
  }
  PlacesBlock& block = places_.back();
  if (!block.Whole) {
    const std::int64_t position = place.FilePosition - block.Base.FilePosition;
    const std::int64_t line = place.Line - block.Base.Line;
    if (place.FilePosition < 0) {
      block.Nears[k] = {kUnknown, 0};
    } else if (position >= 0 && position < kUnknown && line >= 0 && line <= 0xFFFFFFFF) {
      block.Nears[k] = {static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(line)};
    } else {
      // Too far for 32 bits: the block's places kept whole from here on.
      auto whole = std::make_unique<Place[]>(kPlacesBlock);
      for (std::size_t j = 0; j < k; ++j) {
        const Near& near = block.Nears[j];
        whole[j] = near.Position == kUnknown ? Place{-1, 0}
                                              : Place{block.Base.FilePosition + near.Position, block.Base.Line + near.Line};
      }
      block.Nears.reset();
      block.Whole = std::move(whole);
    }
  }
  if (block.Whole) block.Whole[k] = place;
  ++receipts_;
}

bool DuplicatePatients::Has(std::int32_t receipt, std::string_view key) {
  if (!reader_) reader_ = std::make_unique<Reader>();
  Reader::Kept& kept = reader_->kept[static_cast<std::size_t>(receipt) % Reader::kKept];
  if (kept.Receipt != receipt) {
    // Read again as the pass read it: from its RE line to the next.
    const Place place = PlaceOf(receipt);
    kept.Receipt = 0;
    if (place.FilePosition < 0) return false;
    LineReader& file = reader_->file;
    if (!file.IsOpen() && !file.Open(file_)) return false;
    file.Seek(place.FilePosition, place.Line);
    Receipt& earlier = reader_->receipt;
    earlier.Clear();
    std::string_view text;
    for (std::int64_t lines = 0; file.ReadLine(text) && (lines == 0 || !text.starts_with("RE,")) &&
                                 lines < ClaimFile::kMaxReceiptLines;
         ++lines)
      earlier.Add(text, file.LineNumber());
    // A file that no longer reads as it did has no earlier patient here.
    if (file.Failed()) return false;
    earlier.Finish();
    MakePatientKeys(earlier, reader_->keys);
    kept.Receipt = receipt;
    kept.ByChart.swap(reader_->keys.ByChart);
    kept.ByName.swap(reader_->keys.ByName);
  }
  // A key of the kind asked for: a receipt's two keys never stand for each other.
  return key == (key.front() == 'C' ? kept.ByChart : kept.ByName);
}

std::int32_t DuplicatePatients::FirstWith(std::string_view key, std::uint64_t hash, std::int32_t now) {
  if (4 * (used_ + 1) > 3 * slots_.size()) {  // at most three quarters full: probes stay short
    // Grown by half: less room unused after a growth than by doubling.
    Grow(std::max<std::size_t>(1024, slots_.size() + slots_.size() / 2));
  }
  const std::uint32_t tag = TagOf(hash);
  for (std::size_t i = SlotOf(hash);; i = i + 1 == slots_.size() ? 0 : i + 1) {
    Slot& slot = slots_[i];
    if (slot.Receipt == 0) {
      slot = {tag, now};
      ++used_;
      return 0;
    }
    if (slot.Tag == tag && Has(slot.Receipt, key)) return slot.Receipt;
  }
}

bool DuplicatePatients::Check(const Receipt& receipt, std::int64_t filePosition, const PatientKeys& keys,
                              Finding& out) {
  return Check(receipt.Position, receipt.RE().LineNumber(), filePosition, receipt.ChartNumber(),
               receipt.PatientName(), keys, out);
}

bool DuplicatePatients::Check(std::int32_t position, std::int64_t reLine, std::int64_t filePosition,
                              std::string_view chartNumber, std::string_view patientName, const PatientKeys& keys,
                              Finding& out) {
  const std::int32_t now = position + 1;
  // Every receipt's place, those not taken (none in a pass in file order)
  // unreadable; none kept where the places are looked up.
  if (lookup_) receipts_ = std::max(receipts_, now);
  while (receipts_ < now) {
    AddPlace(receipts_ + 1 == now ? Place{filePosition, reLine} : Place{-1, 0});
  }
  static const std::string byChart = ToSjis("とカルテ番号"), byName = ToSjis("と氏名と生年月日"),
                           receiptText = ToSjis("レセ "), lineText = ToSjis("（"), lineEnd = ToSjis("行目）"),
                           same = ToSjis("・種別・保険者が同じです");
  const std::string* by = &byChart;
  std::int32_t earlier = 0;
  if (!keys.ByChart.empty()) earlier = FirstWith(keys.ByChart, keys.ChartHash, now);
  if (!keys.ByName.empty()) {
    const std::int32_t first = FirstWith(keys.ByName, keys.NameHash, now);
    if (earlier == 0 && first != 0) {
      earlier = first;
      by = &byName;
    }
  }
  if (earlier == 0) return false;
  const std::int64_t earlierLine = PlaceOf(earlier).Line;
  out = Finding{};
  out.Kind = FindingKind::DuplicatePatient;
  out.Line = reLine;
  out.Record = "RE";
  out.Code = std::string(chartNumber);
  out.Name = std::string(patientName);
  out.EarlierReceipt = earlier;
  out.EarlierLine = earlierLine;
  out.Note = receiptText + std::to_string(earlier) + lineText + std::to_string(earlierLine) + lineEnd + *by + same;
  return true;
}

}  // namespace quillet
