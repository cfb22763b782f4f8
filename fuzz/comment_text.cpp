// Comment composition: a master text cut into a template, filled with text data.
// The input is the master text, a line end, then the text data.
#include <map>

#include "fuzz_support.hpp"
#include "view/comment_text.hpp"

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::size_t cut = bytes.find('\n');
  const std::string_view master = bytes.substr(0, cut);
  const std::string_view textData = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  static const std::map<std::string, std::string, std::less<>> modifiers = {
      {"1234", "\x89\x45"}, {"2001", "\x8D\xB6"}, {"9999", "x"}};
  ModifierLookup find = [](std::string_view code) -> const std::string* {
    auto it = modifiers.find(code);
    return it == modifiers.end() ? nullptr : &it->second;
  };
  CommentTemplate tpl = SplitCommentTemplate(master);
  FUZZ_CHECK(tpl.L >= 0 && tpl.L <= 3);
  const ComposedComment out = ComposeComment(tpl, textData, find);
  // One list line per comment at most, however many codes are missing.
  FUZZ_CHECK(out.UncodedCodes.size() <= 1);
  FUZZ_CHECK(out.Uncoded || out.UncodedCodes.empty());
  return 0;
}
