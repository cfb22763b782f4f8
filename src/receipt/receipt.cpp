#include "receipt/receipt.hpp"

#include <algorithm>

#include "receipt/record_views.hpp"
#include "text/cp932.hpp"

namespace quillet {

bool IsDetailKind(std::string_view kind) { return kind == "SI" || kind == "IY" || kind == "TO"; }

DayTexts DayTextsOf(const ClaimRecord& detail) {
  DayTexts days;
  const int first = FirstDayField(detail);
  for (int d = 0; d < kMonthDays; ++d) days[static_cast<std::size_t>(d)] = detail.Field(first + d);
  return days;
}

int CommentContinuationField(const ClaimRecord& detail) {
  // The first of fields 5, 8 and 9 that holds a comment code.
  for (int n : {billed::Quantity, 8, 9})
    if (detail.Has(n) && IsCommentCode(detail.Field(n))) return n;
  return 0;
}

std::string ContinuationCommentLine(const ClaimRecord& detail, int commentField) {
  std::string line = "CO,";
  for (const int n : {billed::Category, billed::Payer, commentField, commentField + 1})
    line.append(detail.Field(n)) += ',';
  return line;
}

void Receipt::Clear() {
  // An uncommonly long receipt gives its storage back: a pass that keeps
  // many receipts at once must not keep the largest one's room in each.
  constexpr std::size_t kKeptLines = 1024, kKeptBytes = 256 * 1024;
  if (lines_.capacity() > kKeptLines || text_.capacity() > kKeptBytes) {
    text_ = {};
    starts_ = {};
    lines_ = {};
  }
  text_.clear();
  starts_.clear();
  lines_.clear();
  re_ = nullptr;
  ho_.clear();
  ko_.clear();
  sy_.clear();
  details_.clear();
  payer_.clear();
  donors_.clear();
  donorStarts_.clear();
}

void Receipt::Add(std::string_view text, std::int64_t lineNumber) {
  // Only copied here; cut in Finish, on the receipt's copy once it no longer
  // moves (a whole-file check cuts on its checking threads, not the reading one).
  starts_.push_back(text_.size());
  text_.insert(text_.end(), text.begin(), text.end());
  ClaimRecord& r = lines_.emplace_back();
  r.text_ = std::string_view(nullptr, text.size());
  r.line_ = lineNumber;
}

namespace {
// Where a viewed line starts in the receipt's own text: nowhere.
constexpr std::size_t kViewedLine = static_cast<std::size_t>(-1);
}  // namespace

void Receipt::AddViewed(std::string_view text, std::int64_t lineNumber) {
  starts_.push_back(kViewedLine);
  ClaimRecord& r = lines_.emplace_back();
  r.text_ = text;
  r.line_ = lineNumber;
}

bool IsReturnedFileName(std::string_view fileName) {
  if (fileName.size() < 4 || fileName[fileName.size() - 4] != '.') return false;
  std::string ending;
  for (char c : fileName.substr(fileName.size() - 3)) ending += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return ending == "HEN" || ending == "SAH";
}

void Receipt::Finish() {
  re_ = nullptr;
  ho_.clear();
  ko_.clear();
  sy_.clear();
  details_.clear();
  payer_.clear();
  donors_.clear();
  donorStarts_.clear();
  dpc_ = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    ClaimRecord& r = lines_[i];
    r.Assign(starts_[i] == kViewedLine ? r.text_ : std::string_view(text_.data() + starts_[i], r.text_.size()),
             r.line_);
    const std::string_view kind = r.Kind();
    if (kind.size() != 2) continue;
    if (IsPayerRecordKind(kind)) {
      if (i > 0) payer_.push_back(&r);
      continue;
    }
    if (IsDonorHeadKind(kind) || (kind == "TS" && donors_.empty())) {
      // A TI begins a part; a TR begins one unless it follows its part's TI
      // directly (a TS with no head before it begins one too).
      DonorPart* part = donors_.empty() ? nullptr : &donors_.back();
      const bool joins = part && kind == "TR" && part->TI && !part->TR && !part->TS && part->SY.empty() &&
                         part->Details.empty();
      if (!joins) {
        // A second donor's TR under one TI is of the same institution.
        const ClaimRecord* institution = part && kind == "TR" ? part->TI : nullptr;
        part = &donors_.emplace_back();
        part->Head = &r;
        part->TI = institution;
        donorStarts_.push_back(i);
      }
      (kind == "TI" ? part->TI : kind == "TR" ? part->TR : part->TS) = &r;
      continue;
    }
    if (!donors_.empty()) {
      DonorPart& part = donors_.back();
      if (kind == "TS") {
        if (!part.TS) part.TS = &r;
      } else if (kind == "SY") {
        part.SY.push_back(&r);
      } else if (IsDetailKind(kind) || kind == "CO") {
        part.Details.push_back(&r);
      }
      continue;
    }
    if (kind == "RE") {
      if (!re_) re_ = &r;
    } else if (kind == "HO") {
      ho_.push_back(&r);
    } else if (kind == "KO") {
      ko_.push_back(&r);
    } else if (kind == "SY") {
      sy_.push_back(&r);
    } else if (IsDetailKind(kind) || kind == "CO") {
      details_.push_back(&r);
    } else if (IsDpcKind(kind)) {
      dpc_ = true;
    }
  }
}

const DonorPart* Receipt::DonorPartOf(const ClaimRecord& line) const {
  if (donors_.empty() || lines_.empty()) return nullptr;
  const std::size_t at = static_cast<std::size_t>(&line - lines_.data());
  if (at >= lines_.size()) return nullptr;
  const auto after = std::upper_bound(donorStarts_.begin(), donorStarts_.end(), at);
  if (after == donorStarts_.begin()) return nullptr;
  return &donors_[static_cast<std::size_t>(after - donorStarts_.begin()) - 1];
}

const ClaimRecord& Receipt::RE() const {
  static const ClaimRecord none{};
  return re_ ? *re_ : none;
}

const ClaimRecord* RepeatedKo(const Receipt& receipt, std::size_t n) {
  const auto& kos = receipt.KO();
  if (n >= kos.size()) return nullptr;
  const KoLine later(*kos[n]);
  for (std::size_t k = 0; k < n; ++k)
    if (const KoLine earlier(*kos[k]);
        earlier.PayerNumber() == later.PayerNumber() && earlier.RecipientNumber() == later.RecipientNumber())
      return kos[k];
  return nullptr;
}

std::string DonorHeading(const DonorPart& part) {
  // What the TS claims first: the name column is narrow.
  std::string text = ToSjis("＜臓器提供者分＞");
  if (part.TS) {
    text += ToSjis("実日数") + std::string(part.TS->Field(ts::ActualDays)) + ToSjis("日 合計") +
            std::string(part.TS->Field(ts::TotalPoints)) + ToSjis("点");
  }
  if (part.TI) {
    // The organ-donation codes of the claim record format.
    static const char* const kOrgans[] = {"腎", "造血幹細胞", "皮膚", "肝", "肺", "小腸"};
    const std::string_view organ = part.TI->Field(ti::OrganKind);
    if (organ.size() == 1 && organ[0] >= '1' && organ[0] <= '6')
      text += ToSjis(std::string(" ") + kOrgans[organ[0] - '1'] + "提供者");
    if (const std::string_view name = part.TI->Field(ti::InstitutionName); !name.empty())
      (text += ' ') += name;
  }
  return text;
}

}  // namespace quillet
