#include "view/half_width.hpp"

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "text/cp932.hpp"

namespace quillet {
namespace {

using HalfWidthTable = std::unordered_map<std::uint16_t, std::string>;

std::uint16_t PairKey(unsigned char lead, unsigned char trail) {
  return static_cast<std::uint16_t>((lead << 8) | trail);
}

// Katakana without a half-width form (ヮ ヰ ヱ ヵ ヶ) are left out on purpose:
// they stay full-width, as the Windows conversion leaves them.
constexpr std::pair<std::string_view, std::string_view> kKana[] = {
  {"ァ", "ｧ"}, {"ア", "ｱ"}, {"ィ", "ｨ"}, {"イ", "ｲ"}, {"ゥ", "ｩ"}, {"ウ", "ｳ"}, {"ェ", "ｪ"}, {"エ", "ｴ"},
  {"ォ", "ｫ"}, {"オ", "ｵ"}, {"カ", "ｶ"}, {"ガ", "ｶﾞ"}, {"キ", "ｷ"}, {"ギ", "ｷﾞ"}, {"ク", "ｸ"}, {"グ", "ｸﾞ"},
  {"ケ", "ｹ"}, {"ゲ", "ｹﾞ"}, {"コ", "ｺ"}, {"ゴ", "ｺﾞ"}, {"サ", "ｻ"}, {"ザ", "ｻﾞ"}, {"シ", "ｼ"}, {"ジ", "ｼﾞ"},
  {"ス", "ｽ"}, {"ズ", "ｽﾞ"}, {"セ", "ｾ"}, {"ゼ", "ｾﾞ"}, {"ソ", "ｿ"}, {"ゾ", "ｿﾞ"}, {"タ", "ﾀ"}, {"ダ", "ﾀﾞ"},
  {"チ", "ﾁ"}, {"ヂ", "ﾁﾞ"}, {"ッ", "ｯ"}, {"ツ", "ﾂ"}, {"ヅ", "ﾂﾞ"}, {"テ", "ﾃ"}, {"デ", "ﾃﾞ"}, {"ト", "ﾄ"},
  {"ド", "ﾄﾞ"}, {"ナ", "ﾅ"}, {"ニ", "ﾆ"}, {"ヌ", "ﾇ"}, {"ネ", "ﾈ"}, {"ノ", "ﾉ"}, {"ハ", "ﾊ"}, {"バ", "ﾊﾞ"},
  {"パ", "ﾊﾟ"}, {"ヒ", "ﾋ"}, {"ビ", "ﾋﾞ"}, {"ピ", "ﾋﾟ"}, {"フ", "ﾌ"}, {"ブ", "ﾌﾞ"}, {"プ", "ﾌﾟ"}, {"ヘ", "ﾍ"},
  {"ベ", "ﾍﾞ"}, {"ペ", "ﾍﾟ"}, {"ホ", "ﾎ"}, {"ボ", "ﾎﾞ"}, {"ポ", "ﾎﾟ"}, {"マ", "ﾏ"}, {"ミ", "ﾐ"}, {"ム", "ﾑ"},
  {"メ", "ﾒ"}, {"モ", "ﾓ"}, {"ャ", "ｬ"}, {"ヤ", "ﾔ"}, {"ュ", "ｭ"}, {"ユ", "ﾕ"}, {"ョ", "ｮ"}, {"ヨ", "ﾖ"},
  {"ラ", "ﾗ"}, {"リ", "ﾘ"}, {"ル", "ﾙ"}, {"レ", "ﾚ"}, {"ロ", "ﾛ"}, {"ワ", "ﾜ"}, {"ヲ", "ｦ"}, {"ン", "ﾝ"},
  {"ヴ", "ｳﾞ"}, {"・", "･"}, {"ー", "ｰ"}, {"、", "､"}, {"。", "｡"}, {"「", "｢"}, {"」", "｣"}, {"゛", "ﾞ"},
  {"゜", "ﾟ"},
};

void Add(HalfWidthTable& table, std::string_view fullUtf8, std::string halfSjis) {
  std::string full = ToSjis(fullUtf8);
  // A character that CP932 cannot hold comes back as "?"; only real pairs count.
  if (full.size() != 2) return;
  table.emplace(PairKey(static_cast<unsigned char>(full[0]), static_cast<unsigned char>(full[1])),
                std::move(halfSjis));
}

HalfWidthTable BuildTable() {
  HalfWidthTable table;
  // U+FF01..U+FF5E mirror ASCII 0x21..0x7E at a fixed distance. Going through
  // the Unicode code point keeps the CP932 byte pairs out of this file.
  for (char32_t cp = 0xFF01; cp <= 0xFF5E; ++cp) {
    const char utf8[3] = {static_cast<char>(0xE0 | (cp >> 12)),
                          static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (cp & 0x3F))};
    Add(table, std::string_view(utf8, 3), std::string(1, static_cast<char>(cp - 0xFEE0)));
  }
  Add(table, "\u3000", " ");
  for (const auto& [full, half] : kKana) Add(table, full, ToSjis(half));
  return table;
}

std::string Convert(std::string_view sjis, bool asciiOnly) {
  static const HalfWidthTable table = BuildTable();
  std::string out;
  out.reserve(sjis.size());
  std::size_t i = 0;
  while (i < sjis.size()) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    if (IsSjisLeadByte(lead) && i + 1 < sjis.size()) {
      auto it = table.find(PairKey(lead, static_cast<unsigned char>(sjis[i + 1])));
      const bool toAscii = it != table.end() && it->second.size() == 1 && static_cast<unsigned char>(it->second[0]) < 0x80;
      if (it != table.end() && (toAscii || !asciiOnly))
        out += it->second;
      else
        out.append(sjis.substr(i, 2));
      i += 2;
    } else {
      out.push_back(sjis[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string ToHalfWidth(std::string_view sjis) { return Convert(sjis, false); }

std::string FullWidthToAscii(std::string_view sjis) { return Convert(sjis, true); }

}  // namespace quillet
