#include "view/unit_names.hpp"

#include <array>
#include <string_view>

#include "text/cp932.hpp"

namespace quillet {
namespace {

constexpr int kUnitCount = 60;

// Width matters: the claim screens show these exactly as the records system
// prints them, so half-width katakana, full-width and ASCII letters are kept
// as they are written here.
constexpr std::array<std::string_view, kUnitCount> kUnitNamesUtf8 = {
    "分", "回", "種", "箱", "巻", "枚",  // 1-6
    "本", "組", "セット", "個", "裂", "方向",  // 7-12
    "ﾄﾛｰﾁ", "ｱﾝﾌﾟﾙ", "ｶﾌﾟｾﾙ", "錠", "丸", "包",  // 13-18
    "瓶", "袋", "瓶(袋)", "管", "ｼﾘﾝｼﾞ", "回分",  // 19-24
    "ﾃｽﾄ分", "ｶﾞﾗｽ筒", "桿錠", "単位", "万単位", "ﾌｨｰﾄ",  // 25-30
    "滴", "ｍｇ", "ｇ", "ｋｇ", "ｃｃ", "ｍＬ",  // 31-36
    "Ｌ", "mLV", "ﾊﾞｲｱﾙ", "ｃｍ", "ｃｍ２", "ｍ",  // 37-42
    "μCi", "mCi", "μｇ", "管(瓶)", "筒", "GBq",  // 43-48
    "MBq", "KBq", "ｷｯﾄ", "国際単位", "患者当", "気圧",  // 49-54
    "缶", "手術当", "容器", "mL(g)", "ﾌﾞﾘｽﾀ", "ｼｰﾄ",  // 55-60
};

std::array<std::string, kUnitCount + 1> BuildTable() {
  std::array<std::string, kUnitCount + 1> table;  // slot 0 stays empty
  for (int code = 1; code <= kUnitCount; ++code) table[code] = ToSjis(kUnitNamesUtf8[code - 1]);
  return table;
}

}  // namespace

const std::string& UnitName(int code) {
  static const std::array<std::string, kUnitCount + 1> table = BuildTable();
  if (code < 1 || code > kUnitCount) return table[0];
  return table[code];
}

}  // namespace quillet
