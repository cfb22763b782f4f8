// The CP932 -> UTF-8 table against the system's own converter, character by
// character and over whole texts: the table is read for every text the
// whole-file check writes, so it must say what iconv says for every byte pair.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "text/cp932.hpp"

#ifndef _WIN32
#include <iconv.h>
#endif

namespace quillet {
namespace {

#ifndef _WIN32
// iconv over the whole text, as the converter worked before it had a table:
// an undefined pair is one U+FFFD, a lead byte without a trail byte after it
// is one U+FFFD and the byte after it is read again.
class IconvReference {
 public:
  IconvReference() : cd_(iconv_open("UTF-8", "CP932")) {}
  ~IconvReference() { iconv_close(cd_); }
  IconvReference(const IconvReference&) = delete;
  IconvReference& operator=(const IconvReference&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view in) {
    bool ascii = true;
    for (char c : in) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) return std::string(in);
    std::string out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char buffer[256];
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      const std::size_t skip = IsSjisLeadByte(static_cast<unsigned char>(src[0])) && left >= 2 &&
                                       IsSjisTrailByte(static_cast<unsigned char>(src[1]))
                                   ? 2
                                   : 1;
      src += skip;
      left -= skip;
      out += "\xEF\xBF\xBD";
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::string Hex(std::string_view bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    out += ' ';
  }
  return out;
}

TEST(Cp932Table, EveryByteAndEveryPairAsIconvConvertsThem) {
  IconvReference iconv;
  ASSERT_TRUE(iconv.Ok());
  int differences = 0;
  auto same = [&](std::string_view sjis) {
    const std::string expected = iconv.Convert(sjis);
    const std::string actual = ToUtf8(sjis);
    if (actual != expected && ++differences <= 20) ADD_FAILURE() << Hex(sjis) << "-> " << Hex(actual) << "not " << Hex(expected);
  };
  for (int b = 0; b < 256; ++b) {
    const char one = static_cast<char>(b);
    same(std::string_view(&one, 1));
    for (int t = 0; t < 256; ++t) {
      const char pair[4] = {static_cast<char>(b), static_cast<char>(t), 'x', static_cast<char>(b)};
      // Alone, between ASCII, and followed by another byte that may need the first's trail.
      same(std::string_view(pair, 2));
      same(std::string_view(pair, 4));
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(Cp932Table, RandomTextsAsIconvConvertsThem) {
  IconvReference iconv;
  ASSERT_TRUE(iconv.Ok());
  std::mt19937 random(932);
  // Bytes drawn mostly from where CP932 lead and trail bytes and the bad ones lie.
  std::string pool = "\x81\x82\x83\x84\x85\x87\x88\x98\x9F\xE0\xEA\xEB\xED\xEE\xF0\xF9\xFA\xFC"
                     "\x40\x7E\x7F\x80\x9E\xA0\xA1\xDF\xFD\xFE\xFF\x5C,\"\r\n a";
  pool += '\0';
  for (int n = 0; n < 20000; ++n) {
    std::string text(1 + random() % 24, ' ');
    for (char& c : text) c = random() % 4 == 0 ? static_cast<char>(random() % 256) : pool[random() % pool.size()];
    ASSERT_EQ(ToUtf8(text), iconv.Convert(text)) << Hex(text);
    std::string appended = "prefix";
    AppendUtf8(appended, text);
    ASSERT_EQ(appended, "prefix" + iconv.Convert(text)) << Hex(text);
  }
}
#endif

}  // namespace
}  // namespace quillet
