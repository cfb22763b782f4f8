/*
 * Loads the national master CSVs into code-keyed tables, cuts a claim file into receipts, and
 * combines the two into the lines expected for codes the tables lack. Both inputs pass through the
 * same line reader and comma cutter, so text stays as raw CP932 bytes throughout. A
 * NationalReference must be built before ExpectedNoCodeLines can run, and its tables do not change
 * after construction. Names are stored uncut; the two column-name functions shape them separately
 * for comparison with the converted files.
 */
#include "support/national_reference.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

// Lines of a file without their CR LF or LF; a last line without an end too.
std::vector<std::string> ReadLines(const fs::path& file) {
  // Binary mode hands over the bytes untranslated on every platform, so the CR is removed by hand
  // below.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// An empty line gives no fields at all, while "a,b," gives three, the last one empty.
std::vector<std::string> CutAtCommas(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline drops the empty field after a final comma; keep numbering honest.
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// minColumns is the highest column number the caller uses, counted from 1. The constructor indexes
// rows unchecked and relies on this: 23 makes row[22] valid.
std::vector<std::vector<std::string>> ReadMaster(const fs::path& sharedData, const char* name, std::size_t minColumns) {
  std::vector<std::vector<std::string>> rows;
  const fs::path file = sharedData / "national-masters-202406" / name;
  for (const std::string& line : ReadLines(file)) {
    if (line.empty()) continue;
    rows.push_back(CutAtCommas(line));
    if (rows.back().size() < minColumns) throw std::runtime_error(std::string("short row in ") + name);
  }
  return rows;
}

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::string ReplaceSingleByte(std::string_view text, char from, std::string_view to) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lead byte at the very end has no partner and is handled as a single byte.
    if (IsLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else {
      out += text[i] == from ? std::string(to) : std::string(1, text[i]);
    }
  }
  return out;
}

bool IsCommentCode(const std::string& field) { return field.size() == 9 && field[0] == '8'; }

}  // namespace

// The result refers into the line itself or to a shared empty string, so it must not outlive the
// line. Field 0 and fields past the end both give the empty string.
const std::string& FieldOf(const std::vector<std::string>& line, std::size_t n) {
  static const std::string empty;
  return n >= 1 && n <= line.size() ? line[n - 1] : empty;
}

std::vector<RealReceipt> ReadRealReceipts(const fs::path& claimFile) {
  std::vector<RealReceipt> receipts;
  int number = 0;
  for (const std::string& text : ReadLines(claimFile)) {
    ++number;
    std::vector<std::string> line = CutAtCommas(text);
    if (!line.empty() && line[0] == "RE") {
      RealReceipt receipt;
      receipt.LineNumber = number;
      receipt.ReceiptNumber = FieldOf(line, 2);
      receipt.PatientName = FieldOf(line, 5);
      receipt.ChartNumber = FieldOf(line, 14);
      receipts.push_back(std::move(receipt));
    }
    // Runs after the RE check, so the RE line becomes Lines[0] of its own receipt. Lines before
    // the first RE are dropped, though they still count in LineNumber.
    if (!receipts.empty()) receipts.back().Lines.push_back(std::move(line));
  }
  return receipts;
}

NationalReference::NationalReference(const fs::path& sharedData) {
  for (const char* name : {"y.min.csv", "s.min.csv", "t.min.csv"}) {
    for (auto& row : ReadMaster(sharedData, name, 10)) {
      // The first row with a code wins, across all three files. A repeated code is not added to
      // the order list, so ItemCount counts distinct codes.
      if (items_.try_emplace(row[2], Item{row[4], row[9]}).second) itemOrder_.push_back(row[2]);
    }
  }
  for (auto& row : ReadMaster(sharedData, "b.min.csv", 6)) {
    if (diseases_.try_emplace(row[2], row[5]).second) diseaseOrder_.push_back(row[2]);
  }
  for (auto& row : ReadMaster(sharedData, "z.min.csv", 7)) {
    if (modifiers_.try_emplace(row[2], row[6]).second) modifierOrder_.push_back(row[2]);
  }
  for (auto& row : ReadMaster(sharedData, "c.min.csv", 23)) {
    if (comments_.try_emplace(row[22], true).second) commentOrder_.push_back(row[22]);
  }
}

// The pointer leads into the table and is valid as long as this object lives.
const std::string* NationalReference::ItemName(const std::string& code) const {
  auto it = items_.find(code);
  return it == items_.end() ? nullptr : &it->second.Name;
}

const std::string* NationalReference::ItemUnitText(const std::string& code) const {
  auto it = items_.find(code);
  return it == items_.end() ? nullptr : &it->second.Unit;
}

const std::string* NationalReference::DiseaseName(const std::string& code) const {
  auto it = diseases_.find(code);
  return it == diseases_.end() ? nullptr : &it->second;
}

const std::string* NationalReference::ModifierName(const std::string& code) const {
  auto it = modifiers_.find(code);
  return it == modifiers_.end() ? nullptr : &it->second;
}

bool NationalReference::HasComment(const std::string& code) const { return comments_.count(code) != 0; }

// Blanks are widened before the cut because each grows from one byte to two. With 31 bytes kept, a
// following two-byte character would reach 33, so the result stays at 31 bytes, without padding.
std::string DiagColumnName(std::string_view name) {
  const std::string wide = ReplaceSingleByte(name, ' ', "\x81\x40");
  std::size_t kept = 0;
  for (std::size_t i = 0; i < wide.size();) {
    const std::size_t step = IsLead(static_cast<unsigned char>(wide[i])) ? 2 : 1;
    if (i + step > 32) break;
    i += step;
    kept = i;
  }
  return wide.substr(0, kept);
}

std::string YakColumnName(std::string_view name) { return ReplaceSingleByte(name, ',', "\x81\x43"); }

bool TurnsIntoCommentLine(const std::vector<std::string>& line) {
  const std::string& kind = FieldOf(line, 1);
  if (kind != "SI" && kind != "IY" && kind != "TO") return false;
  // On a short line FieldOf gives empty strings, which fail the nine-byte test.
  for (std::size_t n : {5u, 8u, 9u}) {
    if (IsCommentCode(FieldOf(line, n))) return true;
  }
  return false;
}

std::vector<std::string> ExpectedNoCodeLines(const RealReceipt& receipt, const NationalReference& reference) {
  std::vector<std::string> out;
  auto listed = [&](const std::string& kind, const std::string& code) {
    out.push_back(kind + ":" + code + " " + receipt.ChartNumber + " " + receipt.PatientName + "\r\n");
  };
  for (const auto& line : receipt.Lines) {
    const std::string& kind = FieldOf(line, 1);
    if (kind == "SI" || kind == "IY" || kind == "TO") {
      // Checked before the lookup, so such a line throws even when its item code is known.
      if (TurnsIntoCommentLine(line)) throw std::logic_error("detail line with a comment code is not modelled");
      const std::string& code = FieldOf(line, 4);
      if (reference.ItemName(code) == nullptr) listed(kind, code);
    } else if (kind == "CO") {
      const std::string& code = FieldOf(line, 4);
      if (code == "890000001") throw std::logic_error("body-site comment is not modelled");
      // An empty code is skipped here, unlike in the detail branch. A code missing twice is listed
      // twice.
      if (!code.empty() && !reference.HasComment(code)) listed(kind, code);
    }
  }
  return out;
}

}  // namespace quillet::test
