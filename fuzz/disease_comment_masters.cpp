// diag.ref (disease names and modifiers) and comment.yak: loaders and lookups.
#include "fuzz_support.hpp"
#include "masters/disease_master.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  const auto path = fuzz::WriteScratch("master.txt", bytes);
  DiseaseMaster diseases;
  FUZZ_CHECK(diseases.Load(path));
  FUZZ_CHECK(diseases.NameCount() <= diseases.Count());
  CommentMaster comments;
  FUZZ_CHECK(comments.Load(path));
  // Every code found gives a text; lookups of any cut of the input never fail.
  for (std::size_t n : {4u, 7u, 9u}) {
    for (std::size_t at = 0; at + n <= bytes.size() && at < 256; at += n) {
      const std::string_view code = bytes.substr(at, n);
      diseases.FindDiseaseByCode(code);
      diseases.FindModifierByCode(code);
      comments.FindCommentByCode(code);
    }
  }
  return 0;
}
