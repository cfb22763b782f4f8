/*
 * Reads the national CSV masters row by row, picks columns by zero-based index and writes them out
 * in the layouts the program loads. Text stays in CP932 bytes from input to output, so the helpers
 * that replace or cut text step over two-byte characters as units. BuildNationalMasters runs the
 * three table writers in turn, and an unreadable source or a short row ends the run with
 * std::runtime_error, leaving the files written so far in place.
 */
#include "support/national_masters.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/cp932.hpp"
#include "view/unit_names.hpp"

namespace quillet::test {
namespace {

namespace fs = std::filesystem;

// Given as byte escapes, so the value does not depend on the encoding of this source file.
constexpr std::string_view kFullWidthComma = "\x81\x43";  // "，"
constexpr std::string_view kIdeographicSpace = "\x81\x40";
constexpr std::size_t kDiagNameBytes = 32;  // bytes 1-32; the code starts at byte 34

// Throws on a file that cannot be opened, so a missing master is not mistaken for an empty one.
std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Rows of a reduced national master: comma-separated, no quoting, CR LF or LF.
std::vector<std::vector<std::string>> ReadRows(const fs::path& file) {
  const std::string bytes = ReadWhole(file);
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line end runs to the end of the data; start then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
      const std::size_t comma = line.find(',', from);
      // Empty fields are kept so that column numbers hold: "a,,b" gives three fields and "a,"
      // gives two. Splitting at raw comma bytes is sound because the second byte of a CP932
      // character is never below 0x40.
      fields.emplace_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    rows.push_back(std::move(fields));
  }
  return rows;
}

// The returned reference points into the row and lives only as long as it does.
const std::string& Column(const std::vector<std::string>& row, std::size_t index, const fs::path& file) {
  if (index >= row.size()) throw std::runtime_error("short row in " + file.string());
  return row[index];
}

// Replaces every ASCII occurrence of `from` (one byte) by `to`, never touching
// the second byte of a two-byte character.
std::string ReplaceAsciiByte(std::string_view text, char from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner and is handled as a single byte below.
    if (IsSjisLeadByte(b) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      ++i;
    } else if (text[i] == from) {
      out.append(to);
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// At most `limit` bytes, never ending inside a two-byte character.
std::string CutToBytes(std::string_view text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    // With a limit of 32 and 31 bytes taken, a two-byte character would reach 33, so the result
    // stays at 31 bytes.
    if (i + width > limit) break;
    i += width;
  }
  return std::string(text.substr(0, i));
}

// Inverts UnitName for codes 1 to 60 in a table built on the first call. When two codes share a
// name, try_emplace keeps the lower one. Empty or unknown text gives 0.
int UnitCodeOf(const std::string& unitText) {
  static const std::unordered_map<std::string, int> codes = [] {
    std::unordered_map<std::string, int> byName;
    for (int code = 1; code <= 60; ++code) byName.try_emplace(UnitName(code), code);
    return byName;
  }();
  if (unitText.empty()) return 0;
  auto it = codes.find(unitText);
  return it == codes.end() ? 0 : it->second;
}

// Empties an existing file but creates no folders, so the parent folder must already exist.
std::ofstream CreateFile(const fs::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return out;
}

void WriteDrugMaster(const fs::path& masters, const fs::path& target, const GenericCategoryRule& category) {
  std::ofstream out = CreateFile(target);
  // Procedures and materials share the table with the drugs: the claim lines
  // look all three up by the same 9-digit code.
  for (const char* name : {"y.min.csv", "s.min.csv", "t.min.csv"}) {
    const fs::path file = masters / name;
    for (const auto& row : ReadRows(file)) {
      const std::string& code = Column(row, 2, file);
      // An ASCII comma inside a name would shift every later column of the row.
      const std::string drugName = ReplaceAsciiByte(Column(row, 4, file), ',', kFullWidthComma);
      const int unit = UnitCodeOf(Column(row, 9, file));
      // An empty std::function tests as false, so without a rule the last column is 0.
      out << drugName << ",x0," << code << ',' << unit << ',' << (category ? category(code) : 0) << "\r\n";
    }
  }
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

void WriteDiseaseMaster(const fs::path& masters, const fs::path& target) {
  std::ofstream out = CreateFile(target);
  // Disease names first, then the modifiers: the loader takes the first code
  // that is not 7 characters long as the start of the modifiers.
  const std::pair<const char*, std::size_t> sources[] = {{"b.min.csv", 5}, {"z.min.csv", 6}};
  // Both sources hold the code in column 2 but the name in different columns.
  for (const auto& [name, nameColumn] : sources) {
    const fs::path file = masters / name;
    for (const auto& row : ReadRows(file)) {
      // A blank would end the name early; an ideographic space keeps it whole.
      std::string text = ReplaceAsciiByte(Column(row, nameColumn, file), ' ', kIdeographicSpace);
      // The cut has to follow the replacement, since each blank grows from one byte to two.
      text = CutToBytes(text, kDiagNameBytes);
      // The name is at most 32 bytes here, so at least one blank is added: a 31-byte name gets
      // two, a 32-byte name one, and the code starts at byte 34 either way.
      text.append(kDiagNameBytes + 1 - text.size(), ' ');
      out << text << Column(row, 2, file) << "\r\n";
    }
  }
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

void WriteCommentMaster(const fs::path& masters, const fs::path& target, bool withPatterns) {
  std::ofstream out = CreateFile(target);
  out << "%comment master from the national comment master\r\n";
  const fs::path file = masters / "c.min.csv";
  for (const auto& row : ReadRows(file)) {
    // The code follows the first comma, so the text must hold none.
    out << ReplaceAsciiByte(Column(row, 6, file), ',', kFullWidthComma) << ',' << Column(row, 22, file);
    if (withPatterns) {
      // The pattern, then the four pairs of embedding position and width as the national file holds them.
      out << ',' << Column(row, 3, file);
      for (std::size_t column = 9; column <= 16; ++column) out << ',' << Column(row, column, file);
    }
    out << "\r\n";
  }
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

}  // namespace

fs::path NationalMastersDir(const fs::path& sharedData) { return sharedData / "national-masters-202406"; }

fs::path FullNationalMastersDir(const fs::path& sharedData) { return sharedData / "national-masters-full-2024"; }

fs::path RealClaimFile(const fs::path& sharedData) {
  return sharedData / "real-claims" / "RECEIPTC_GAIRAI_SAMPLE.UKE";
}

bool HasNationalData(const fs::path& sharedData) {
  // With an error_code, is_regular_file answers false on a failure instead of throwing.
  std::error_code ec;
  for (const char* name : {"y.min.csv", "s.min.csv", "t.min.csv", "b.min.csv", "z.min.csv", "c.min.csv"}) {
    if (!fs::is_regular_file(NationalMastersDir(sharedData) / name, ec)) return false;
  }
  return fs::is_regular_file(RealClaimFile(sharedData), ec);
}

// Expects a code ending in a decimal digit: 5 gives 2, 7 gives 1 and 9 gives 0. An empty code
// gives 0.
int CategoryByLastDigit(const std::string& code) { return code.empty() ? 0 : (code.back() - '0') % 3; }

void BuildNationalMasters(const fs::path& sharedData, const fs::path& workDir, const GenericCategoryRule& category) {
  // Must come first, because the writers do not create the folder themselves.
  fs::create_directories(workDir);
  const fs::path masters = NationalMastersDir(sharedData);
  WriteDrugMaster(masters, workDir / "yak.csv", category);
  WriteDiseaseMaster(masters, workDir / "diag.ref");
  WriteCommentMaster(masters, workDir / "comment.yak", false);
  // The returned stream is dropped at once, which closes the file and leaves it with zero length.
  CreateFile(workDir / "drdi.csv");
  CreateFile(workDir / "drdisy.csv");
}

// Unlike BuildNationalMasters, this creates no folder for the target.
void WriteNationalCommentMaster(const fs::path& sharedData, const fs::path& target, bool withPatterns) {
  WriteCommentMaster(NationalMastersDir(sharedData), target, withPatterns);
}

void WriteClinicSettings(const fs::path& folder, const std::string& workPathSjis) {
  fs::create_directories(folder);
  std::ofstream out = CreateFile(folder / "kvz.ini");
  // The path goes out byte for byte, so the caller must already have it in CP932.
  out << "wpath=" << workPathSjis << "\r\neditor=editor\r\n";
  if (!out) throw std::runtime_error("cannot write " + (folder / "kvz.ini").string());
}

}  // namespace quillet::test
