#pragma once
// Where a move among the receipts of the open claim file goes, and the
// month's four claim files the window opens by name.
#include <cstdint>
#include <optional>
#include <string_view>

#include "receipt/receipt_index.hpp"

namespace quillet {

// The month's claim files in the working folder, by payer.
namespace claim_file {
inline constexpr std::string_view SocialInsurance = "jcsvs.uke";
inline constexpr std::string_view NationalInsurance = "jcsvk.uke";
inline constexpr std::string_view LateElderly = "jcsvkou.uke";
inline constexpr std::string_view NationalLateElderly = "jcsvkk.uke";
}  // namespace claim_file

// The receipt before `current`; none at the file's first.
std::optional<std::int32_t> PreviousReceipt(std::int32_t current);
// The receipt after `current` of `count`; none at the file's last.
std::optional<std::int32_t> NextReceipt(std::int32_t current, std::int32_t count);
// The first receipt of the chart number typed (CP932). Compared as typed, but
// full-width digits and letters (the input method left on) count as the
// ASCII the receipt holds.
std::optional<std::int32_t> ReceiptOfChart(const ReceiptIndex& index, std::string_view typed);

}  // namespace quillet
