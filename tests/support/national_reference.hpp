#pragma once
// Expected values for the real-data tests, read straight from the national
// masters and the real claim file. Written apart from the master builder on
// purpose: a fault in the builder or in the program then shows as a mismatch
// instead of being repeated on both sides.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet::test {

// One receipt of a claim file: its RE line and every line up to the next one.
struct RealReceipt {
  int LineNumber = 0;  // 1-based line of the RE line
  std::string PatientName;  // RE field 5, CP932
  std::string ChartNumber;  // RE field 14
  std::string ReceiptNumber;  // RE field 2
  // Each line cut at every comma; [0] is the kind (field 1).
  std::vector<std::vector<std::string>> Lines;
};

// The receipts of a CR LF claim file, in file order. Throws when unreadable.
std::vector<RealReceipt> ReadRealReceipts(const std::filesystem::path& claimFile);

// Field n (1-based, the kind is field 1) of a cut line, or empty.
const std::string& FieldOf(const std::vector<std::string>& line, std::size_t n);

class NationalReference {
 public:
  // Reads the six reduced masters under sharedData. Throws when unreadable.
  explicit NationalReference(const std::filesystem::path& sharedData);

  // Name and unit text of a procedure, drug or material code, or null.
  const std::string* ItemName(const std::string& code) const;
  const std::string* ItemUnitText(const std::string& code) const;
  const std::string* DiseaseName(const std::string& code) const;
  const std::string* ModifierName(const std::string& code) const;
  bool HasComment(const std::string& code) const;

  std::size_t ItemCount() const { return itemOrder_.size(); }
  std::size_t DiseaseCount() const { return diseaseOrder_.size(); }
  std::size_t ModifierCount() const { return modifierOrder_.size(); }
  std::size_t CommentCount() const { return commentOrder_.size(); }
  // Codes in file order (items: drugs, procedures, materials).
  const std::vector<std::string>& ItemCodes() const { return itemOrder_; }
  const std::vector<std::string>& DiseaseCodes() const { return diseaseOrder_; }
  const std::vector<std::string>& ModifierCodes() const { return modifierOrder_; }
  const std::vector<std::string>& CommentCodes() const { return commentOrder_; }

 private:
  struct Item {
    std::string Name;
    std::string Unit;
  };
  std::unordered_map<std::string, Item> items_;
  std::unordered_map<std::string, std::string> diseases_;
  std::unordered_map<std::string, std::string> modifiers_;
  std::unordered_map<std::string, bool> comments_;
  std::vector<std::string> itemOrder_, diseaseOrder_, modifierOrder_, commentOrder_;
};

// A national disease or modifier name as a 32-byte diag.ref name column holds
// it: ASCII blanks as ideographic spaces, cut before the character that would
// pass byte 32.
std::string DiagColumnName(std::string_view name);
// A national item name as yak.csv can hold it (no ASCII comma).
std::string YakColumnName(std::string_view name);

// True for a detail line that carries a comment code in field 5, 8 or 9: the
// program turns such a line into an extra comment row, which this reference
// does not model.
bool TurnsIntoCommentLine(const std::vector<std::string>& line);

// The no_code.txt lines (CP932, each ending in CR LF) that one showing of the
// receipt writes: procedure, drug and material codes not in the item masters
// and comment codes not in the comment master, in line order.
// Throws std::logic_error for a line this reference does not model (body-site
// comments, detail lines carrying comment codes).
std::vector<std::string> ExpectedNoCodeLines(const RealReceipt& receipt, const NationalReference& reference);

}  // namespace quillet::test
