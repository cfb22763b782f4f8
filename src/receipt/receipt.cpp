#include "receipt/receipt.hpp"

namespace quillet {

bool IsDetailKind(std::string_view kind) { return kind == "SI" || kind == "IY" || kind == "TO"; }

int CommentContinuationField(const ClaimRecord& detail) {
  // The first of fields 5, 8 and 9 that holds a comment code.
  for (int n : {field::Quantity, 8, 9})
    if (detail.Has(n) && IsCommentCode(detail.Field(n))) return n;
  return 0;
}

std::string ContinuationCommentLine(const ClaimRecord& detail, int commentField) {
  std::string line = "CO,";
  for (const int n : {field::Category, field::Payer, commentField, commentField + 1})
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

void Receipt::Finish() {
  re_ = nullptr;
  ho_.clear();
  ko_.clear();
  sy_.clear();
  details_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    ClaimRecord& r = lines_[i];
    r.Assign(std::string_view(text_.data() + starts_[i], r.text_.size()), r.line_);
    const std::string_view kind = r.Kind();
    if (kind.size() != 2) continue;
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
    }
  }
}

const ClaimRecord& Receipt::RE() const {
  static const ClaimRecord none{};
  return re_ ? *re_ : none;
}

std::vector<DetailRow> DetailRowsOf(const Receipt& receipt) {
  std::vector<DetailRow> rows;
  rows.reserve(receipt.Details().size());
  std::int32_t row = 1;
  for (const ClaimRecord* r : receipt.Details()) {
    rows.push_back({r, row++, false});
    if (r->Kind() != "CO" && CommentContinuationField(*r) != 0) rows.push_back({r, row++, true});
  }
  return rows;
}

}  // namespace quillet
