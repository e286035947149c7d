/*
 * Splits marked-up text into the visible string and its link ranges in one pass from left to
 * right. Recognised tags are skipped, everything else is copied byte by byte, and a running count
 * of code points supplies the link positions. For example, "a<link=x>bc</link>" gives "abc" and
 * link x over [1, 3).
 */
#include "engine/ui/internal/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine::ui::internal {

namespace {

constexpr std::array<std::string_view, 10> kTags = {"b",    "i",   "u",   "s",    "color",
                                                    "size", "sup", "sub", "mark", "link"};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

size_t CodePointCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the others counts characters:
    // "é" is C3 A9 and counts once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

RichText ParseRichText(std::string_view text, bool rich) {
  RichText out;
  if (!rich) {
    out.visible = std::string(text);
    return out;
  }
  std::vector<size_t> open;  // indices into out.links of links not closed yet
  size_t shown = 0;          // code points in out.visible
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view body = text.substr(i + 1, close - i - 1);
        bool closing = !body.empty() && body.front() == '/';
        if (closing) body.remove_prefix(1);
        size_t eq = body.find('=');
        std::string name = Lower(body.substr(0, eq));
        // An unknown name drops only this '<' into the text, and scanning resumes right after it:
        // "<a<b>" shows "<a", since "<b>" is then found as a tag.
        bool known = std::find(kTags.begin(), kTags.end(), name) != kTags.end();
        // A closing tag carries no value; an opening one may.
        if (known && !(closing && eq != std::string_view::npos)) {
          if (name == "link") {
            // A closing tag ends the innermost open link. With none open, it is removed without
            // effect.
            if (closing && !open.empty()) {
              out.links[open.back()].end = shown;
              open.pop_back();
            } else if (!closing) {
              std::string_view id = eq == std::string_view::npos ? "" : body.substr(eq + 1);
              // The end is provisional until the closing tag or the end of the text sets it.
              out.links.push_back({std::string(Unquote(id)), shown, shown});
              open.push_back(out.links.size() - 1);
            }
          }
          i = close + 1;
          continue;
        }
      }
    }
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++shown;
    out.visible += text[i];
    ++i;
  }
  for (size_t index : open) out.links[index].end = shown;  // unclosed: to the end
  return out;
}

}  // namespace engine::ui::internal
