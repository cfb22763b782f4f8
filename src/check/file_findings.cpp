/*
 * Judges a claim file's header and closing records rather than its single receipts, working from a
 * FileRecords that must already be filled. CheckFileRecords runs the header's field checks, then
 * the closing record's place, number and totals, all appending to one vector through Add.
 * FileFindingsNote turns such a vector into one text for display.
 */
#include "check/file_findings.hpp"

#include <string>
#include <string_view>

#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// The exact length matters to callers: digit strings of equal width compare as text in the order
// of their numbers.
bool Digits(std::string_view s, std::size_t length) { return s.size() == length && IsPlainDigits(s); }

// Name and note come in as UTF-8 and are stored as CP932; record and code are copied as they are.
// The reference returned holds only until the next finding is added to `out`.
Finding& Add(std::vector<Finding>& out, FindingKind kind, std::string_view record, std::int64_t line,
             std::string_view code, const char* utf8Name, const std::string& utf8Note) {
  Finding& f = out.emplace_back();
  f.Kind = kind;
  f.Record = std::string(record);
  f.Line = line;
  f.Code = std::string(code);
  f.Name = ToSjis(utf8Name);
  f.Note = ToSjis(utf8Note);
  return f;
}

void CheckHeader(const HeaderRecord& ir, std::vector<Finding>& out) {
  auto add = [&](std::string_view value, const char* name, const std::string& why) {
    Add(out, FindingKind::ClaimHeader, "IR", ir.Line, value, name, std::string(name) + why);
  };
  if (ir.Payer != "1" && ir.Payer != "2") add(ir.Payer, "審査支払機関", "は 1（社保）か 2（国保）です");
  if (!Digits(ir.Prefecture, 2) || ir.Prefecture < "01" || ir.Prefecture > "47")
    add(ir.Prefecture, "都道府県", "は 01～47 の2桁です");
  if (!Digits(ir.Institution, 7)) add(ir.Institution, "医療機関コード", "は7桁の数字です");
  const std::string_view month = ir.ClaimMonth;
  // The length test comes first because substr(4) throws on a shorter string. Only the month is
  // ranged: 202613 is reported for its 13, while any four digits pass as the year.
  if (!Digits(month, 6) || month.substr(4) < "01" || month.substr(4) > "12")
    add(month, "請求年月", "は西暦の年と月の6桁（例 202611）です");
}

// One total of the closing record against what the receipts add up to.
void CompareTotal(const ClosingRecord& go, const std::string& claimed, std::int64_t computed, const char* name,
                  const char* what, std::vector<Finding>& out) {
  // An empty total is reported even when the computed one is 0.
  if (!claimed.empty() && ReadCount(claimed, 10) == computed) return;
  // The claimed text goes to UTF-8 here because Add converts the whole note back to CP932.
  Finding& f = Add(out, FindingKind::FileTotal, "GO", go.Line, claimed, name,
                   std::string("GOレコードの") + name + " " + ToUtf8(claimed) + " が" + what + " " +
                       std::to_string(computed) + " と合いません");
  f.Compared = true;
  f.Claimed = claimed;
  f.Computed = computed;
}

void CheckClosing(const FileRecords& records, std::vector<Finding>& out) {
  if (records.Receipts() == 0) return;  // no claim file at all: said otherwise
  if (!records.Closing()) {
    Add(out, FindingKind::FileTotal, "GO", records.LastLine(), "", "診療報酬請求書",
        "GOレコード（診療報酬請求書）がありません。ファイルが途中で切れていないか確かめてください");
    return;
  }
  const ClosingRecord& go = *records.Closing();
  if (records.ClosingLines() > 1)
    Add(out, FindingKind::FileTotal, "GO", go.Line, "", "診療報酬請求書",
        "GOレコードが " + std::to_string(records.ClosingLines()) + " 行あります。ファイルの終わりに1行だけです");
  if (records.LineAfterClosing() != 0)
    Add(out, FindingKind::FileTotal, "GO", go.Line, "", "診療報酬請求書",
        "GOレコードの後にレセプトがあります（" + std::to_string(records.LineAfterClosing()) +
            "行目）。GOはファイルの終わりに置きます");
  // A file of several volumes gives its totals on the last one, for all of
  // them: one volume alone cannot be held against them.
  const bool wholeFile = go.Volume == "99" && (!records.Header() || records.Header()->Volume == "00");
  // A missing header does not prevent the comparison, but a header volume of 01 with a closing 99
  // does.
  if (!wholeFile) return;
  CompareTotal(go, go.Count, records.PayerLines(), "総件数", "レセプトの保険・公費の数の合計", out);
  if (records.PointsReadable())
    CompareTotal(go, go.Points, records.MainPoints(), "総合計点数", "各レセプトの主保険の請求点の合計", out);
}

}  // namespace

std::vector<Finding> CheckFileRecords(const FileRecords& records) {
  std::vector<Finding> out;
  if (records.Header()) CheckHeader(*records.Header(), out);
  CheckClosing(records, out);
  return out;
}

std::string FileFindingsNote(const std::vector<Finding>& findings) {
  std::string note;
  for (const Finding& f : findings) {
    if (!note.empty()) note += '\n';
    // Note is CP932 already, so only the literal is converted; converting the joined line would
    // garble it.
    note += f.Record + " " + std::to_string(f.Line) + ToSjis("行目: ") + f.Note;
  }
  return note;
}

}  // namespace quillet
