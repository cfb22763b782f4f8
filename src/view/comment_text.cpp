#include "view/comment_text.hpp"

#include <cstddef>
#include <optional>

#include "text/cp932.hpp"
#include "view/half_width.hpp"
#include "view/national_comment.hpp"

namespace quillet {
namespace {

constexpr auto npos = std::string_view::npos;
// U+3000 in CP932.
constexpr std::string_view kIdeographicBlank = "\x81\x40";

// An ASCII blank anywhere wins over an earlier ideographic one, so that master
// texts are cut where the records system cuts them.
std::size_t FindBlank(std::string_view text) {
  std::size_t at = text.find(' ');
  return at != npos ? at : FindChars(text, kIdeographicBlank);
}

// Drops the text through its first ASCII blank and then, in what is left, through
// its first ideographic blank. A text mixing both kinds loses the word between
// them; kept so that the parts match the records system's.
void DropThroughBlanks(std::string_view& text) {
  std::size_t at = text.find(' ');
  if (at != npos) text.remove_prefix(at + 1);
  at = FindChars(text, kIdeographicBlank);
  if (at != npos) text.remove_prefix(at + kIdeographicBlank.size());
}

// Removes trailing ASCII blanks and control characters. No trail byte of a
// two-byte character is that low, so a character is never cut.
std::string TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 0x20) --n;
  return std::string(text.substr(0, n));
}

const std::string& BodySiteHead() {
  static const std::string head = ToSjis("部位");
  return head;
}

const std::string& NoteWord() {
  static const std::string word = ToSjis("注記");
  return word;
}

// Body-site data is a run of 8-byte full-width modifier codes; their names are
// shown one after the other.
void ComposeBodySite(std::string_view data, const ModifierLookup& findModifier, ComposedComment& out) {
  if (data.empty()) {
    out.Uncoded = true;
    out.UncodedCodes.emplace_back();
    return;
  }
  // Groups start while their first byte (counted from 1) is before the last byte.
  for (std::size_t start = 0; start + 1 < data.size(); start += 8) {
    std::string code = ToHalfWidth(data.substr(start, 8));
    const std::string* name = findModifier ? findModifier(code) : nullptr;
    if (name != nullptr) {
      out.Text += *name;
    } else {
      out.Text += code;
      out.Uncoded = true;
    }
  }
  // One list line per comment, naming its text data once, however many codes are missing.
  if (out.Uncoded) out.UncodedCodes.emplace_back(data);
}

}  // namespace

CommentTemplate SplitCommentTemplate(std::string_view masterText) {
  const std::string_view t = masterText;
  CommentTemplate tpl;

  std::size_t blank = t.find(' ');
  std::size_t blankSize = 1;
  if (blank == npos) {
    blank = FindChars(t, kIdeographicBlank);
    blankSize = kIdeographicBlank.size();
  }
  if (blank == npos)
    tpl.Head = std::string(t);
  else if (blank > 0)
    tpl.Head = std::string(t.substr(0, blank + blankSize));

  // A text without a blank, or whose first blank is its last byte, is all head.
  const bool cut = tpl.Head.empty() || (!t.empty() && blank != npos && blank + 1 != t.size());
  if (!cut) return tpl;

  std::string_view w = t;
  bool headSkipped = false;
  while (tpl.L < 3) {
    if (!w.empty() && w.front() == ' ') {
      w.remove_prefix(1);
      continue;
    }
    if (w.starts_with(kIdeographicBlank)) {
      w.remove_prefix(kIdeographicBlank.size());
      continue;
    }
    const std::size_t q = FindBlank(w);
    if (q != npos) {
      if (!tpl.Head.empty() && !headSkipped) {
        // The head is already taken; its word is not a part.
        headSkipped = true;
      } else {
        tpl.Parts[tpl.L++] = TrimRight(w.substr(0, q));
      }
      DropThroughBlanks(w);
      continue;
    }
    if (!w.empty()) tpl.Parts[tpl.L++] = TrimRight(w);
    break;
  }
  return tpl;
}

ComposedComment ComposeComment(CommentTemplate& tpl, std::string_view data, const ModifierLookup& findModifier) {
  ComposedComment out;
  const bool hasNote = ContainsChars(data, NoteWord());

  if (tpl.Head == BodySiteHead() && !hasNote) {
    tpl.L = 0;
    ComposeBodySite(data, findModifier, out);
    return out;
  }

  std::vector<std::string> values;
  if (hasNote) {
    // A free note is shown as written, without the template around it.
    tpl.Head.clear();
    tpl.L = 0;
  } else if (data.size() == 6) {
    values.emplace_back(data);
  } else {
    // 4-byte groups; a single byte left after the last full group is not a value.
    for (std::size_t start = 0; start + 1 < data.size(); start += 4) values.emplace_back(data.substr(start, 4));
  }
  auto value = [&values](std::size_t i) -> std::string_view {
    return i < values.size() ? std::string_view(values[i]) : std::string_view();
  };

  std::string& text = out.Text;
  switch (tpl.L) {
    case 1:
      text = tpl.Head;
      text += value(0);
      for (std::size_t i = 1; i < values.size() && !values[i].empty(); ++i) {
        text += ',';
        text += values[i];
      }
      text += tpl.Parts[0];
      break;
    case 2:
    case 3:
      text = tpl.Head;
      for (int i = 0; i < tpl.L; ++i) {
        text += value(static_cast<std::size_t>(i));
        text += tpl.Parts[static_cast<std::size_t>(i)];
      }
      break;
    default:
      text = std::string(data);
      break;
  }
  return out;
}

ComposedComment ComposeCommentRow(const CommentMaster* master, std::string_view code, std::string_view data,
                                  const ModifierLookup& findModifier) {
  ComposedComment out;
  CommentTemplate tpl;
  std::string masterText;
  const CommentEntry* entry = nullptr;
  if (code == "890000001") {
    tpl.Head = BodySiteHead();
  } else if (!code.empty()) {
    entry = master ? master->FindCommentEntryByCode(code) : nullptr;
    if (entry == nullptr) {
      out.Uncoded = true;
      out.UncodedCodes.emplace_back(code);
    }
    masterText = entry ? entry->Text : std::string(code);
    tpl = SplitCommentTemplate(masterText);
  }
  // Without text data the clerk still sees what the comment says.
  if (data.empty()) {
    out.Text = masterText;
    return out;
  }
  if (entry != nullptr) {
    if (std::optional<std::string> text = ComposeNationalComment(code, *entry, data)) {
      out.Text = std::move(*text);
      return out;
    }
  }
  ComposedComment filled = ComposeComment(tpl, data, findModifier);
  out.Text = std::move(filled.Text);
  out.Uncoded = out.Uncoded || filled.Uncoded;
  for (std::string& c : filled.UncodedCodes) out.UncodedCodes.push_back(std::move(c));
  return out;
}

}  // namespace quillet
