#pragma once
// Full-width to half-width conversion of CP932 text.
#include <string>
#include <string_view>

namespace quillet {

// Full-width characters to their half-width forms: full-width digits, Latin
// letters and ASCII punctuation (U+FF01..U+FF5E) and the ideographic space
// (81 40) become ASCII; full-width katakana become half-width katakana, a
// voiced or semi-voiced one as two characters (ガ -> ｶﾞ), and ー 。「」、・゛゜
// become ｰ ｡｢｣､･ﾞﾟ. Everything else, and a lone lead byte at the end, stays as
// it is. Input and output are CP932; the result may be shorter than the input.
std::string ToHalfWidth(std::string_view sjis);

// Only the ASCII part of ToHalfWidth: full-width digits, Latin letters, ASCII
// punctuation and the ideographic space become ASCII; katakana and everything
// else stay. A chart number typed with the input method on ("１００６", "Ａ００１")
// is looked up as the clerk meant it.
std::string FullWidthToAscii(std::string_view sjis);

}  // namespace quillet
