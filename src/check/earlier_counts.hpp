#pragma once
// How often the same patient was billed a procedure in earlier months, for
// the count limits whose period is longer than a month (2, 3, 4, 6, 12
// months, 2 and 5 years, per patient, the first time). EarlierClaims::FillCounts
// fills it from the clinic's earlier claim files for one receipt's patient;
// without it those limits count the treatment month alone.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillet {

struct EarlierCount {
  std::int32_t Code = 0;   // the procedure code
  std::int32_t Month = 0;  // the treatment month, YYYYMM
  std::int64_t Count = 0;  // the times billed in that month, all the patient's receipts of it together
};

struct EarlierCounts {
  std::vector<EarlierCount> Rows;        // sorted by Code, then Month
  std::vector<std::int32_t> MonthsRead;  // YYYYMM, ascending: the earlier treatment months whose claims were read

  // The times `code` was billed in the months from `first` to `last` (YYYYMM, both included).
  std::int64_t CountIn(std::int32_t code, std::int32_t first, std::int32_t last) const {
    auto it = std::lower_bound(Rows.begin(), Rows.end(), code,
                               [](const EarlierCount& r, std::int32_t c) { return r.Code < c; });
    std::int64_t total = 0;
    for (; it != Rows.end() && it->Code == code; ++it)
      if (it->Month >= first && it->Month <= last) total += it->Count;
    return total;
  }
};

}  // namespace quillet
