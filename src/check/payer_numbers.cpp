#include "check/payer_numbers.hpp"

#include <algorithm>

#include "text/cp932.hpp"

namespace quillet {
namespace {

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const char* NameOf(PayerNumberKind kind) {
  switch (kind) {
    case PayerNumberKind::Insurer: return "保険者番号";
    case PayerNumberKind::Payer: return "公費負担者番号";
    case PayerNumberKind::Recipient: return "公費受給者番号";
  }
  return "";
}

bool LengthFits(PayerNumberKind kind, std::size_t length) {
  switch (kind) {
    case PayerNumberKind::Insurer: return length == 6 || length == 8;
    case PayerNumberKind::Payer: return length == 8;
    case PayerNumberKind::Recipient: return length == 7;
  }
  return false;
}

const char* LengthsOf(PayerNumberKind kind) {
  switch (kind) {
    case PayerNumberKind::Insurer: return "6桁（国保）か8桁";
    case PayerNumberKind::Payer: return "8桁";
    case PayerNumberKind::Recipient: return "7桁";
  }
  return "";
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
  const std::string name = NameOf(kind);
  if (kind == PayerNumberKind::Recipient && number.empty()) return std::nullopt;  // a public expense without one
  if (!AllDigits(number) || !LengthFits(kind, number.size()))
    return ToSjis(name + "は" + LengthsOf(kind) + "の数字です（" + std::to_string(number.size()) + "文字）");
  const int expected = CheckDigitOf(number.substr(0, number.size() - 1));
  if (number.back() - '0' == expected) return std::nullopt;
  // The number as the check digit would have it: the clerk compares it with the card.
  std::string right(number);
  right.back() = static_cast<char>('0' + expected);
  return ToSjis(name + "の検証番号（末尾）が合いません。末尾が正しければ " + right);
}

void CheckPayerNumbers(const Receipt& receipt, std::vector<Finding>& out) {
  auto check = [&](const ClaimRecord& line, PayerNumberKind kind, int fieldNumber, int row) {
    const std::string_view number = line.Field(fieldNumber);
    std::optional<std::string> problem = PayerNumberProblem(kind, number);
    if (!problem) return;
    Finding& f = out.emplace_back();
    f.Kind = FindingKind::PayerNumber;
    f.Line = line.LineNumber();
    f.Record = std::string(line.Kind());
    f.Code = std::string(number);
    f.Name = ToSjis(NameOf(kind));
    f.Row = row;
    f.Field = fieldNumber;
    f.Note = std::move(*problem);
  };
  for (const ClaimRecord* ho : receipt.HO()) check(*ho, PayerNumberKind::Insurer, field::PayerNumber, 1);
  int row = 2;
  for (const ClaimRecord* ko : receipt.KO()) {
    check(*ko, PayerNumberKind::Payer, field::PayerNumber, row);
    check(*ko, PayerNumberKind::Recipient, field::RecipientNumber, row++);
  }
}

}  // namespace quillet
