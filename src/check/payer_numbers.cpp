#include "check/payer_numbers.hpp"

#include <algorithm>
#include <initializer_list>

#include "receipt/record_views.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

// The notes are made for every finding of a file that may hold many: their
// fixed texts are converted to CP932 once.
const std::string& NameOf(PayerNumberKind kind) {
  static const std::string names[] = {ToSjis("保険者番号"), ToSjis("公費負担者番号"), ToSjis("公費受給者番号")};
  return names[static_cast<int>(kind)];
}

bool LengthFits(PayerNumberKind kind, std::size_t length) {
  switch (kind) {
    case PayerNumberKind::Insurer: return length == 6 || length == 8;
    case PayerNumberKind::Payer: return length == 8;
    case PayerNumberKind::Recipient: return length == 7;
  }
  return false;
}

const std::string& LengthsOf(PayerNumberKind kind) {
  static const std::string lengths[] = {ToSjis("は6桁（国保）か8桁の数字です（"), ToSjis("は8桁の数字です（"),
                                        ToSjis("は7桁の数字です（")};
  return lengths[static_cast<int>(kind)];
}

// The parts one after another, in one allocation: a file whose numbers are
// wrong has a note on every receipt.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view p : parts) size += p.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view p : parts) text += p;
  return text;
}

}  // namespace

int CheckDigitOf(std::string_view digits) {
  int sum = 0;
  bool two = true;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, two = !two) {
    const int product = (*it - '0') * (two ? 2 : 1);
    sum += product / 10 + product % 10;
  }
  return (10 - sum % 10) % 10;
}

std::optional<std::string> PayerNumberProblem(PayerNumberKind kind, std::string_view number) {
  // Records systems right-align a short number in its field (a 6-digit
  // national health insurer as "  133066"): blanks before the digits are
  // padding. Blanks inside or after them are not.
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  if (kind == PayerNumberKind::Recipient && number.empty()) return std::nullopt;  // a public expense without one
  if (!IsPlainDigits(number) || !LengthFits(kind, number.size())) {
    static const std::string characters = ToSjis("文字）");
    return Joined({NameOf(kind), LengthsOf(kind), std::to_string(number.size()), characters});
  }
  const int expected = CheckDigitOf(number.substr(0, number.size() - 1));
  if (number.back() - '0' == expected) return std::nullopt;
  // The number as the check digit would have it: the clerk compares it with the card.
  std::string right(number);
  right.back() = static_cast<char>('0' + expected);
  static const std::string wrong = ToSjis("の検証番号（末尾）が合いません。末尾が正しければ ");
  return Joined({NameOf(kind), wrong, right});
}

void CheckPayerNumbers(const ClaimRecord& line, std::vector<Finding>& out) {
  auto check = [&](PayerNumberKind kind, int fieldNumber, std::string_view number) {
    std::optional<std::string> problem = PayerNumberProblem(kind, number);
    if (!problem) return;
    Finding& f = out.emplace_back();
    f.Kind = FindingKind::PayerNumber;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Code = std::string(number);
    f.Name = NameOf(kind);  // a few bytes: held in the string itself
    f.Part = FindingPart::Field;
    f.Field = fieldNumber;
    f.Note = std::move(*problem);
  };
  if (line.Kind() == "HO") {
    check(PayerNumberKind::Insurer, ho::PayerNumber, PayerLine(line).PayerNumber());
  } else {
    const KoLine ko(line);
    check(PayerNumberKind::Payer, ko::PayerNumber, ko.PayerNumber());
    check(PayerNumberKind::Recipient, ko::RecipientNumber, ko.RecipientNumber());
  }
}

int LawNumberOf(std::string_view payerNumber) {
  if (payerNumber.size() < 2 || !IsPlainDigits(payerNumber.substr(0, 2))) return -1;
  return (payerNumber[0] - '0') * 10 + (payerNumber[1] - '0');
}

bool LawNeedsRecipient(int lawNumber) { return lawNumber != 30; }

void CheckInsuredNumbers(const ClaimRecord& line, std::vector<Finding>& out) {
  auto missing = [&](int fieldNumber, const char* utf8Name, const char* utf8Why) {
    Finding& f = out.emplace_back();
    f.Kind = FindingKind::InsuredNumber;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Name = ToSjis(utf8Name);
    f.Part = FindingPart::Field;
    f.Field = fieldNumber;
    f.Note = ToSjis(utf8Why);
  };
  // Blanks alone are no number.
  auto blank = [](std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; };
  if (line.Kind() == "HO") {
    if (blank(HoLine(line).InsuredNumber()))
      missing(ho::InsuredNumber, "被保険者証等の番号", "被保険者証等の番号（HOの4番目の項目）がありません");
    return;
  }
  const KoLine ko(line);
  const int law = LawNumberOf(ko.PayerNumber());
  if (law >= 0 && LawNeedsRecipient(law) && blank(ko.RecipientNumber()))
    missing(ko::RecipientNumber, "公費受給者番号",
            ("法別" + std::to_string(law) + "の公費には受給者番号が要ります（KOの3番目の項目が空です）").c_str());
}

}  // namespace quillet
