#include "receipt/claim_record.hpp"

#include <algorithm>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace quillet {

void ClaimRecord::Assign(std::string_view text, std::int64_t lineNumber) {
  text_ = text;
  line_ = lineNumber;
  const char* data = text.data();
  const std::size_t size = text.size();
  // Offsets are kept for lines shorter than 64 KB; longer ones are only counted.
  const std::uint32_t room = size < 0xFFFF ? kKept : 0;
  std::uint32_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__) && defined(__GNUC__)
  // Sixteen bytes at a time: a detail line has some forty commas, and every
  // line of a whole-file pass is cut.
  const __m128i comma = _mm_set1_epi8(',');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
    if (count >= room) {
      count += static_cast<std::uint32_t>(__builtin_popcount(found));
      continue;
    }
    for (; found != 0; found &= found - 1, ++count)
      if (count < room) commas_[count] = static_cast<std::uint16_t>(i + static_cast<unsigned>(__builtin_ctz(found)));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] != ',') continue;
    if (count < room) commas_[count] = static_cast<std::uint16_t>(i);
    ++count;
  }
  kept_ = static_cast<std::uint16_t>(std::min(count, room));
  commaCount_ = count;
}

std::size_t ClaimRecord::CommaAt(std::size_t k) const {
  if (k < kept_) return commas_[k];
  // Beyond the kept commas: counted on from the last one kept.
  std::size_t i = kept_ == 0 ? 0 : commas_[kept_ - 1] + 1u;
  std::size_t seen = kept_;
  const char* data = text_.data();
  for (;; ++i) {
    if (data[i] != ',') continue;
    if (seen == k) return i;
    ++seen;
  }
}

std::string_view ClaimRecord::FieldBeyondKept(int n) const {
  if (n == 1) return Kind();
  if (n < 2 || static_cast<std::size_t>(n - 2) >= commaCount_) return {};
  const auto k = static_cast<std::size_t>(n - 2);
  const std::size_t start = CommaAt(k) + 1;
  if (k + 1 >= commaCount_) return text_.substr(start);
  // The next comma: kept, or the first one after the start.
  const std::size_t end = k + 1 < kept_ ? commas_[k + 1] : text_.find(',', start);
  return text_.substr(start, end - start);
}

bool ClaimRecord::Has(int n) const {
  if (Closed(n)) return true;
  // The open field after the last comma, when it holds text.
  return n >= 2 && static_cast<std::size_t>(n - 1) == commaCount_ && CommaAt(commaCount_ - 1) + 1 < text_.size();
}

int ClaimRecord::Last() const {
  if (commaCount_ == 0) return 1;
  const int closed = static_cast<int>(commaCount_);
  return CommaAt(commaCount_ - 1) + 1 < text_.size() ? closed + 1 : closed;
}

}  // namespace quillet
