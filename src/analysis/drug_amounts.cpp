#include "analysis/drug_amounts.hpp"

#include <cmath>
#include <optional>

#include "receipt/claim_record.hpp"
#include "text/cp932.hpp"
#include "text/number.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// The kind is the text before the first comma: exactly two letters here.
bool IsKind(std::string_view text, char first, char second) {
  return text.size() >= 3 && text[0] == first && text[1] == second && text[2] == ',';
}

// 2^62: beyond it the amount is no number the program can hold, and two
// totals still add up without overflow.
constexpr std::int64_t kTotalLimit = std::int64_t{1} << 62;

// The quantity is a number, but one the totals cannot hold: told as written.
std::string QuantityOutOfRange(std::string_view quantityText) {
  static const std::string tail = ToSjis("' は有効な浮動小数点値ではありません");
  return "'" + std::string(quantityText) + tail;
}

// total + count x quantity for a whole-number quantity, exact in 64 bits;
// nothing when the sum is out of range.
std::optional<std::int64_t> AddWholeAmount(std::int64_t total, std::int32_t count, std::int64_t quantity) {
  std::int64_t product = 0, sum = 0;
  if (__builtin_mul_overflow(quantity, static_cast<std::int64_t>(count), &product) ||
      __builtin_add_overflow(total, product, &sum) || sum >= kTotalLimit || sum <= -kTotalLimit)
    return std::nullopt;
  return sum;
}

// total + count x quantity with the fraction dropped, formed in extended
// precision so that a 64-bit total stays exact; nothing when out of range.
std::optional<std::int64_t> AddAmount(std::int64_t total, std::int32_t count, double quantity) {
  const long double sum = static_cast<long double>(total) + static_cast<long double>(count) * quantity;
  constexpr auto kLimit = static_cast<long double>(kTotalLimit);
  if (!(sum > -kLimit && sum < kLimit)) return std::nullopt;
  return static_cast<std::int64_t>(std::trunc(sum));
}

}  // namespace

Result<DrugAmountTotals> ScanDrugAmounts(LineReader& file, std::int64_t start, const DrugMaster* master,
                                         const UncodedDrugSink& onUncoded) {
  DrugAmountTotals totals;
  if (!file.IsOpen()) return totals;
  file.Seek(start);
  const std::string fileName = SjisPathName(file.Path());
  // The receipt an uncoded drug belongs to: fields 5 and 14 of the last RE
  // line, kept as bytes because the line they came from is gone by then.
  std::string patientName, chartNumber;
  ClaimRecord record;
  std::string_view text;
  while (file.ReadLine(text)) {
    if (IsKind(text, 'R', 'E')) {
      // Fields closed by a comma only, as the index takes them.
      record.Assign(text, file.LineNumber());
      patientName.assign(record.ClosedField(re::PatientName));
      chartNumber.assign(record.ClosedField(re::ChartNumber));
      continue;
    }
    if (!IsKind(text, 'I', 'Y')) continue;
    record.Assign(text, file.LineNumber());
    const std::string_view code = record.Field(billed::ItemCode), quantityText = record.Field(billed::Quantity),
                           countText = record.Field(billed::Count);
    std::int32_t category = 0;
    const bool known = master && master->FindGenericCategory(code, category);
    if (!known && onUncoded) onUncoded(code, chartNumber, patientName);
    // Each line stands on its own fields: nothing carries over from the line
    // before. A bad value stops the sum (a partial figure would mislead),
    // naming the line. A quantity of plain digits (the usual case) is a whole
    // number that needs no floating-point parse; anything else is read as a
    // decimal.
    const std::optional<std::int64_t> wholeQuantity = ReadCount(quantityText, 15);
    double quantity = 0.0;
    if (!wholeQuantity) {
      const Result<double> read = ReadDecimal(quantityText, {fileName, file.LineNumber(), billed::Quantity});
      if (!read) return read.Error();
      quantity = read.Value();
    }
    std::int32_t count = 0;
    if (!countText.empty()) {
      const Result<std::int32_t> read = ReadInt(countText, {fileName, file.LineNumber(), billed::Count});
      if (!read) return read.Error();
      count = read.Value();
    }
    auto add = [&](std::int64_t& total) {
      const std::optional<std::int64_t> sum =
          wholeQuantity ? AddWholeAmount(total, count, *wholeQuantity) : AddAmount(total, count, quantity);
      if (sum) total = *sum;
      return sum.has_value();
    };
    if ((category == 1 && !add(totals.generic)) || (category == 2 && !add(totals.brandWithGeneric)) ||
        !add(totals.allDrugs))
      return FileError{fileName, file.LineNumber(), billed::Quantity, QuantityOutOfRange(quantityText)};
    ++totals.drugLines;
  }
  // A failed read is no end of the file: the figures would be of part of it.
  if (Status read = file.ReadStatus(); !read) return read.Error();
  return totals;
}

std::string PercentText(std::int64_t numerator, std::int64_t denominator) {
  if (denominator == 0) return "-";
  // Totals stay below 2^62; x 100 needs more than 64 bits.
#ifdef __SIZEOF_INT128__
  __extension__ typedef __int128 Wide;
  return std::to_string(static_cast<std::int64_t>(static_cast<Wide>(numerator) * 100 / denominator));
#else
  return std::to_string(static_cast<std::int64_t>(
      std::trunc(static_cast<long double>(numerator) * 100.0L / static_cast<long double>(denominator))));
#endif
}

std::string GenericRatioText(const DrugAmountTotals& t) {
  static const std::string generic = ToSjis("後発"), brand = ToSjis("有後先発"), rate = ToSjis("率");
  return generic + std::to_string(t.generic) + brand + std::to_string(t.brandWithGeneric) + rate +
         PercentText(t.generic, t.generic + t.brandWithGeneric) + "%";
}

std::string DrugLinesText(const DrugAmountTotals& t) {
  static const std::string all = ToSjis("薬剤総数");
  return all + std::to_string(t.drugLines);
}

std::string CutOffText(const DrugAmountTotals& t) {
  static const std::string both = ToSjis("後発+有後先発"), all = ToSjis("全薬"), rate = ToSjis("率");
  const std::int64_t numerator = t.generic + t.brandWithGeneric;
  return both + std::to_string(numerator) + all + std::to_string(t.allDrugs) + rate +
         PercentText(numerator, t.allDrugs) + "%";
}

std::string GenericRatioExplanation(const DrugAmountTotals& t) {
  const std::string n = std::to_string(t.generic), b = std::to_string(t.brandWithGeneric);
  return ToSjis("後発品比率: 後発品 " + n + "、後発品のある先発品 " + b + "（薬剤の量×回数の合計）\n率 = 後発品 ÷ (後発品 + 後発品のある先発品) = " +
                n + " ÷ " + std::to_string(t.generic + t.brandWithGeneric) + " = " +
                PercentText(t.generic, t.generic + t.brandWithGeneric) + "%");
}

std::string DrugLinesExplanation(const DrugAmountTotals& t) {
  return ToSjis("薬剤総数: レセファイルの薬剤(IY)の行数 " + std::to_string(t.drugLines));
}

std::string CutOffExplanation(const DrugAmountTotals& t) {
  const std::int64_t both = t.generic + t.brandWithGeneric;
  return ToSjis("カットオフ値: 後発品 + 後発品のある先発品 " + std::to_string(both) + "、全薬剤 " +
                std::to_string(t.allDrugs) + "（薬剤の量×回数の合計）\n率 = " + std::to_string(both) + " ÷ " + std::to_string(t.allDrugs) +
                " = " + PercentText(both, t.allDrugs) + "%");
}

}  // namespace quillet
