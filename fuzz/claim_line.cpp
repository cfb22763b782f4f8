// Claim lines cut into kind and fields.
#include <algorithm>
#include <string>

#include "fuzz_support.hpp"
#include "receipt/claim_record.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const ClaimRecord r(text, 1);
  const std::size_t comma = text.find(',');
  FUZZ_CHECK(r.Kind() == (comma == std::string_view::npos ? std::string_view() : text.substr(0, comma)));
  const std::string_view rest = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  // The fields joined by commas give back the rest (up to the empty text after
  // a final comma); the closed fields are those a comma follows.
  std::string joined;
  for (int k = 2; k <= r.Last(); ++k) {
    FUZZ_CHECK(r.Has(k));
    FUZZ_CHECK(r.Field(k).find(',') == std::string_view::npos);
    FUZZ_CHECK(r.Field(k).data() >= text.data() && r.Field(k).data() + r.Field(k).size() <= text.data() + text.size());
    joined.append(r.Field(k));
    if (r.Closed(k)) joined += ',';
  }
  FUZZ_CHECK(!r.Has(r.Last() + 1) && r.Field(r.Last() + 1).empty() && !r.Has(1));
  FUZZ_CHECK(joined == rest);
  int closed = 0;
  while (r.Closed(closed + 2)) ++closed;
  FUZZ_CHECK(static_cast<std::size_t>(closed) == static_cast<std::size_t>(std::count(rest.begin(), rest.end(), ',')));
  return 0;
}
