#include "text/encoding.hpp"

#include <cstdio>
#include <memory>
#include <string>

#include "text/cp932.hpp"
#include "text/regular_file.hpp"

namespace quillet {
namespace {

// The bytes a UTF-8 sequence with this lead byte continues for, or -1 when the
// byte cannot lead one.
int ContinuationBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

bool LooksLikeUtf16(std::string_view sample) {
  if (sample.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(sample[0]), b1 = static_cast<unsigned char>(sample[1]);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return true;
  }
  // Text in UTF-16 has a zero byte beside every ASCII character; CP932 has
  // none, and a file of zeros is no text at all.
  std::size_t halfZero = 0, pairs = sample.size() / 2;
  for (std::size_t i = 0; i + 1 < sample.size(); i += 2) halfZero += (sample[i] == '\0') != (sample[i + 1] == '\0');
  return pairs >= 2 && halfZero * 4 >= pairs;
}

// True when the bytes are UTF-8 (a sequence cut by the sample's end counts).
bool ValidUtf8(std::string_view sample) {
  for (std::size_t i = 0; i < sample.size();) {
    const int more = ContinuationBytes(static_cast<unsigned char>(sample[i]));
    if (more < 0) return false;
    for (int k = 1; k <= more && i + static_cast<std::size_t>(k) < sample.size(); ++k)
      if ((static_cast<unsigned char>(sample[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return false;
    i += 1 + static_cast<std::size_t>(more);
  }
  return true;
}

}  // namespace

TextEncoding GuessEncoding(std::string_view sample) {
  if (LooksLikeUtf16(sample)) return TextEncoding::Utf16;
  // The mark says UTF-8, but what follows it decides: bytes that are no UTF-8
  // are the CP932 text the mark was put before.
  if (sample.starts_with("\xEF\xBB\xBF"))
    return ValidUtf8(sample.substr(3)) ? TextEncoding::Utf8 : TextEncoding::Cp932AfterUtf8Mark;
  bool longSequence = false;
  for (std::size_t i = 0; i < sample.size();) {
    const int more = ContinuationBytes(static_cast<unsigned char>(sample[i]));
    if (more < 0) return TextEncoding::Cp932;
    if (i + 1 + static_cast<std::size_t>(more) > sample.size()) break;  // cut by the sample's end
    for (int k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(sample[i + static_cast<std::size_t>(k)]) & 0xC0) != 0x80) return TextEncoding::Cp932;
    longSequence = longSequence || more >= 2;
    i += 1 + static_cast<std::size_t>(more);
  }
  return longSequence ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16: return "UTF-16";
    case TextEncoding::Cp932AfterUtf8Mark: return "UTF-8 BOM + CP932";
    case TextEncoding::Cp932: break;
  }
  return "CP932";
}

Status ExpectCp932Text(const std::filesystem::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenRegularFile(path), &std::fclose);
  if (!file) return {};
  std::string sample(64 * 1024, '\0');
  sample.resize(std::fread(sample.data(), 1, sample.size(), file.get()));
  const TextEncoding encoding = GuessEncoding(sample);
  if (encoding == TextEncoding::Cp932) return {};
  if (encoding == TextEncoding::Cp932AfterUtf8Mark)
    return FileError{SjisPathName(path), 1, 0,
                     ToSjis("CP932 (Shift_JIS) のファイルですが、先頭に UTF-8 の印 (BOM: EF BB BF) が付いています。"
                            "印を除いて保存し直してください。読み込みません")};
  return FileError{SjisPathName(path), 0, 0,
                   ToSjis("CP932 (Shift_JIS) ではなく " + std::string(EncodingName(encoding)) +
                          " で書かれたファイルのようです。読み込みません")};
}

}  // namespace quillet
