// The check command's JSON writer: what it writes parses, reads back as the
// values written, and is byte for byte what nlohmann::json's dump() writes for
// them (the command's JSON output was written with that before).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "json_writer.hpp"

namespace {

using nlohmann::ordered_json;
using quillet::cli::AppendJsonEscaped;
using quillet::cli::EscapeJsonInPlace;
using quillet::cli::JsonWriter;

// What nlohmann writes: compact, bad UTF-8 replaced.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

// Writes `value` with the writer, the way the command writes its findings.
void Write(JsonWriter& w, const ordered_json& value) {
  if (value.is_object()) {
    w.BeginObject();
    for (const auto& [key, member] : value.items()) Write(w.Key(key), member);
    w.EndObject();
  } else if (value.is_array()) {
    w.BeginArray();
    for (const ordered_json& element : value) Write(w, element);
    w.EndArray();
  } else if (value.is_string()) {
    w.String(value.get<std::string>());
  } else if (value.is_null()) {
    w.Null();
  } else {
    w.Int(value.get<std::int64_t>());
  }
}

std::string Written(const ordered_json& value) {
  std::string out;
  JsonWriter w(out);
  Write(w, value);
  return out;
}

TEST(JsonWriter, WritesWhatNlohmannWritesAndReadsBack) {
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls += static_cast<char>(c);
  const std::vector<ordered_json> values = {
      ordered_json::object(),
      ordered_json::array(),
      ordered_json(nullptr),
      ordered_json(0),
      ordered_json(std::numeric_limits<std::int64_t>::min()),
      ordered_json(std::numeric_limits<std::int64_t>::max()),
      ordered_json(""),
      ordered_json(controls + "\x7F"),
      ordered_json("quote \" backslash \\ slash / tab\t"),
      ordered_json("山田　太郎 ｱｲｳ ① ㈱ 髙 \uFFFD 😀"),
      ordered_json::array({1, "two", nullptr, ordered_json::array(), ordered_json::object()}),
      // A finding as the command writes it, keys in its order.
      {{"receipt", 3}, {"chart", "1001"}, {"patient", "山田\t太郎"}, {"line", 17}, {"kind", "day-count"},
       {"severity", "error"}, {"record", "IY"}, {"code", "610463147"}, {"name", "アムロジピン錠５ｍｇ"},
       {"diseases", {"本態性高血圧症", "腰痛症"}}, {"claimed", 12}, {"computed", -4},
       {"earlier", {{"receipt", 1}, {"line", 2}}}, {"note", "レセ 1（2行目）"}},
      {{"nested", {{"deeper", {{"deepest", ordered_json::array({ordered_json::array({1})})}}}}}},
  };
  for (const ordered_json& value : values) {
    const std::string text = Written(value);
    EXPECT_EQ(text, Dump(value));
    const ordered_json parsed = ordered_json::parse(text);
    EXPECT_EQ(parsed, value) << text;
  }
}

TEST(JsonWriter, BadUtf8IsReplacedAsNlohmannReplacesIt) {
  // Broken sequences of each kind, alone, at the end and between good text.
  const std::vector<std::string> texts = {
      "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC2", "\xE3\x81", "\xE3\x81" "a", "\xE0\x80\x80", "\xED\xA0\x80",
      "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80", "\xFF", "a\xE3\x81\xE3\x81\x82z", "\xE3\x81\x82\xE3",
      "\xF0\x9F\x98", "\xF0\x9F\x98\x80\x80",
  };
  for (const std::string& text : texts) {
    std::string out;
    AppendJsonEscaped(out, text);
    EXPECT_EQ("\"" + out + "\"", Dump(ordered_json(text))) << ::testing::PrintToString(text);
  }
  // And random bytes, drawn mostly from where UTF-8's lead and continuation bytes lie.
  std::mt19937 random(8);
  const std::string pool = "\x80\x8F\x90\x9F\xA0\xBF\xC0\xC1\xC2\xDF\xE0\xE3\xED\xEF\xF0\xF4\xF5\xFF\"\\\n\x01\x7F a";
  for (int n = 0; n < 20000; ++n) {
    std::string text(1 + random() % 16, ' ');
    for (char& c : text) c = pool[random() % pool.size()];
    const std::string expected = Dump(ordered_json(text));
    std::string out;
    AppendJsonEscaped(out, text);
    ASSERT_EQ("\"" + out + "\"", expected) << ::testing::PrintToString(text);
    // Escaped in place after other text, as the command escapes what it converted.
    std::string inPlace = "[\"" + text;
    EscapeJsonInPlace(inPlace, 2);
    ASSERT_EQ(inPlace, "[" + expected.substr(0, expected.size() - 1));
    // What was written parses, and writes again the same.
    ASSERT_EQ(Dump(ordered_json::parse(expected)), expected);
  }
}

TEST(JsonWriter, StringsOpenedAndClosedAroundTextWrittenInPlace) {
  std::string out;
  JsonWriter w(out);
  w.BeginArray();
  const std::size_t at = w.OpenString();
  out += "a\"b\x01";
  w.CloseString(at).Raw("{\"x\":1}").String("c").EndArray();
  EXPECT_EQ(out, Dump(ordered_json::array({"a\"b\x01", {{"x", 1}}, "c"})));
}

}  // namespace
