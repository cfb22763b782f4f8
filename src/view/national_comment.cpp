#include "view/national_comment.hpp"

#include <array>
#include <cstddef>
#include <vector>

#include "text/cp932.hpp"
#include "text/number.hpp"

namespace quillet {
namespace {

constexpr std::string_view kIdeographicSpace = "\x81\x40";

// The characters of a CP932 text, one or two bytes each.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t width = IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    out.push_back(text.substr(i, width));
    i += width;
  }
  return out;
}

// The value of a digit character, ASCII or full-width (82 4F .. 82 58); -1 otherwise.
int DigitValue(std::string_view ch) {
  if (ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9') return ch[0] - '0';
  if (ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0x82) {
    const auto b = static_cast<unsigned char>(ch[1]);
    if (b >= 0x4F && b <= 0x58) return b - 0x4F;
  }
  return -1;
}

// The data as ASCII digits when every character is a digit; nothing otherwise.
std::optional<std::string> AsciiDigits(std::string_view data) {
  std::string out;
  for (std::string_view ch : Characters(data)) {
    const int d = DigitValue(ch);
    if (d < 0) return std::nullopt;
    out.push_back(static_cast<char>('0' + d));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

int TwoDigits(std::string_view digits, std::size_t at) { return (digits[at] - '0') * 10 + (digits[at + 1] - '0'); }

// The fixed words of the compositions, CP932.
struct Words {
  std::string Year = ToSjis("年"), Month = ToSjis("月"), Day = ToSjis("日");
  std::string Hour = ToSjis("時"), Minute = ToSjis("分");
  // Era digits 1-5.
  std::array<std::string, 5> Eras{ToSjis("明治"), ToSjis("大正"), ToSjis("昭和"), ToSjis("平成"), ToSjis("令和")};
};
const Words& W() {
  static const Words words;
  return words;
}

bool ValidTime(int hour, int minute) { return hour <= 24 && minute <= 59; }

// GYYMMDD (ASCII digits) as 令和02年03月06日; nothing for an era outside 1-5 or
// a month or day that cannot be.
std::optional<std::string> EraDate(std::string_view digits) {
  if (digits.size() != 7) return std::nullopt;
  const int era = digits[0] - '0';
  const int month = TwoDigits(digits, 3), day = TwoDigits(digits, 5);
  if (era < 1 || era > 5 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const Words& w = W();
  return w.Eras[static_cast<std::size_t>(era - 1)] + std::string(digits.substr(1, 2)) + w.Year +
         std::string(digits.substr(3, 2)) + w.Month + std::string(digits.substr(5, 2)) + w.Day;
}

// A number as the records system writes it: digits with at most one decimal
// point between them, full-width or ASCII.
bool IsNumber(std::string_view data) {
  const std::vector<std::string_view> chars = Characters(data);
  bool point = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (DigitValue(chars[i]) >= 0) continue;
    const bool isPoint = chars[i] == "." || chars[i] == "\x81\x44";  // "．"
    if (!isPoint || point || i == 0 || i + 1 == chars.size()) return false;
    point = true;
  }
  return !chars.empty();
}

struct Place {
  std::size_t Start;  // 0-based character index
  std::size_t Width;
};

// The runs of ideographic spaces of a text.
std::vector<Place> SpaceRuns(const std::vector<std::string_view>& chars) {
  std::vector<Place> runs;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != kIdeographicSpace) continue;
    if (!runs.empty() && runs.back().Start + runs.back().Width == i)
      ++runs.back().Width;
    else
      runs.push_back({i, 1});
  }
  return runs;
}

// Embedding places when the master row names none: the runs of two or more
// ideographic spaces (single ones separate words, as in 退　院), or every run
// when there is no longer one. Each run takes the digits right-aligned; when
// there are fewer digits than spaces, the longest run gives up a place first
// (the later one of equals). This is how the national master places them.
std::optional<std::vector<Place>> PlacesFromRuns(const std::vector<std::string_view>& chars, std::size_t digits) {
  std::vector<Place> runs = SpaceRuns(chars);
  std::vector<Place> places;
  for (const Place& run : runs)
    if (run.Width >= 2) places.push_back(run);
  if (places.empty()) places = runs;
  std::size_t capacity = 0;
  for (const Place& p : places) capacity += p.Width;
  if (places.empty() || digits > capacity || digits < places.size()) return std::nullopt;
  std::vector<std::size_t> widths;
  for (const Place& p : places) widths.push_back(p.Width);
  for (std::size_t excess = capacity - digits; excess > 0; --excess) {
    std::size_t longest = 0;
    for (std::size_t i = 1; i < widths.size(); ++i)
      if (widths[i] >= widths[longest]) longest = i;
    --widths[longest];
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    places[i].Start += places[i].Width - widths[i];
    places[i].Width = widths[i];
  }
  return places;
}

// The master row's places, when they stay inside the text, do not overlap and
// cover only ideographic spaces.
std::optional<std::vector<Place>> PlacesFromRow(const std::vector<std::string_view>& chars,
                                                const std::vector<CommentEmbedding>& embeddings) {
  std::vector<Place> places;
  std::size_t next = 0;
  for (const CommentEmbedding& e : embeddings) {
    const auto start = static_cast<std::size_t>(e.Position - 1);
    const auto width = static_cast<std::size_t>(e.Width);
    if (start < next || start + width > chars.size()) return std::nullopt;
    for (std::size_t i = start; i < start + width; ++i)
      if (chars[i] != kIdeographicSpace) return std::nullopt;
    places.push_back({start, width});
    next = start + width;
  }
  return places;
}

std::optional<std::string> Embed(const CommentEntry& entry, std::string_view data) {
  const std::vector<std::string_view> digits = Characters(data);
  if (digits.empty()) return std::nullopt;
  for (std::string_view d : digits)
    if (DigitValue(d) < 0) return std::nullopt;
  std::vector<std::string_view> chars = Characters(entry.Text);
  const std::optional<std::vector<Place>> places =
      entry.Embeddings.empty() ? PlacesFromRuns(chars, digits.size()) : PlacesFromRow(chars, entry.Embeddings);
  if (!places) return std::nullopt;
  std::size_t total = 0;
  for (const Place& p : *places) total += p.Width;
  if (total != digits.size()) return std::nullopt;
  // The digits keep their own form: full-width data reads full-width in the text.
  std::size_t next = 0;
  for (const Place& p : *places)
    for (std::size_t i = 0; i < p.Width; ++i) chars[p.Start + i] = digits[next++];
  std::string out;
  for (std::string_view ch : chars) out += ch;
  return out;
}

}  // namespace

int NationalCommentPattern(std::string_view code) {
  if (code.size() != 9 || code[0] != '8' || !IsPlainDigits(code)) return 0;
  return (code[1] - '0') * 10 + (code[2] - '0');
}

std::optional<std::string> ComposeNationalComment(std::string_view code, const CommentEntry& entry,
                                                  std::string_view data) {
  int pattern = NationalCommentPattern(code);
  if (pattern == 0 || data.empty() || entry.Text.find(' ') != std::string::npos) return std::nullopt;
  if (entry.Pattern != 0) pattern = entry.Pattern;  // the row's own word wins
  const std::string& text = entry.Text;
  switch (pattern) {
    case 30:
      return text + std::string(data);
    case 40:
      return Embed(entry, data);
    case 42:
      if (!IsNumber(data)) return std::nullopt;
      return text + std::string(data);
    case 50: {
      const std::optional<std::string> digits = AsciiDigits(data);
      if (!digits) return std::nullopt;
      const std::optional<std::string> date = EraDate(*digits);
      if (!date) return std::nullopt;
      return text + *date;
    }
    case 51: {
      const std::optional<std::string> d = AsciiDigits(data);
      if (!d || d->size() != 4 || !ValidTime(TwoDigits(*d, 0), TwoDigits(*d, 2))) return std::nullopt;
      return text + d->substr(0, 2) + W().Hour + d->substr(2, 2) + W().Minute;
    }
    case 52: {
      const std::optional<std::string> d = AsciiDigits(data);
      if (!d) return std::nullopt;
      const std::size_t first = d->find_first_not_of('0');
      return text + (first == std::string::npos ? std::string("0") : d->substr(first)) + W().Minute;
    }
    case 53: {
      const std::optional<std::string> d = AsciiDigits(data);
      if (!d || d->size() != 6) return std::nullopt;
      const int day = TwoDigits(*d, 0);
      if (day < 1 || day > 31 || !ValidTime(TwoDigits(*d, 2), TwoDigits(*d, 4))) return std::nullopt;
      return text + d->substr(0, 2) + W().Day + d->substr(2, 2) + W().Hour + d->substr(4, 2) + W().Minute;
    }
    case 80: {
      const std::vector<std::string_view> chars = Characters(data);
      if (chars.size() < 7) return std::nullopt;
      std::string head;
      std::size_t bytes = 0;
      for (std::size_t i = 0; i < 7; ++i) {
        const int d = DigitValue(chars[i]);
        if (d < 0) return std::nullopt;
        head.push_back(static_cast<char>('0' + d));
        bytes += chars[i].size();
      }
      const std::optional<std::string> date = EraDate(head);
      if (!date) return std::nullopt;
      const std::string_view rest = data.substr(bytes);
      std::string out = text + *date;
      if (!rest.empty()) {
        out += kIdeographicSpace;
        out += rest;
      }
      return out;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace quillet
