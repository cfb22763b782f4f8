// Claim lines cut into kind, rest and fields.
#include "fuzz_support.hpp"
#include "receipt/claim_line.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  const ClaimLine line = ParseClaimLine(text);
  const std::size_t comma = text.find(',');
  FUZZ_CHECK(comma == std::string_view::npos ? line.Kind.empty() && line.Rest.empty()
                                             : line.Kind + "," + line.Rest == text);
  for (bool takeLast : {false, true}) {
    const ClaimFields f = SplitClaimFields(line.Rest, takeLast);
    // The fields joined by commas give back the rest (up to what was not taken).
    std::string joined;
    for (int k = 2; k <= f.Last(); ++k) {
      FUZZ_CHECK(f.Has(k));
      FUZZ_CHECK(f[k].find(',') == std::string::npos);
      joined += f[k];
      if (k < f.Last() || !takeLast || line.Rest.ends_with(',')) joined += ',';
    }
    FUZZ_CHECK(!f.Has(f.Last() + 1) && f[f.Last() + 1].empty() && !f.Has(1));
    if (takeLast) {
      FUZZ_CHECK(joined == line.Rest || joined + "," == line.Rest || (joined.empty() && line.Rest.empty()));
    } else {
      FUZZ_CHECK(std::string_view(line.Rest).substr(0, joined.size()) == joined);
      FUZZ_CHECK(line.Rest.find(',', joined.size()) == std::string::npos);
    }
  }
  return 0;
}
