#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui::internal {

// A link of a rich text: its id and the characters it covers, as code point indices
// [begin, end) into the visible text.
struct TextLink {
  std::string id;
  size_t begin = 0;
  size_t end = 0;
};

struct RichText {
  std::string visible;
  std::vector<TextLink> links;
};

// Removes the known rich-text tags (b, i, u, s, color, size, sup, sub, mark, link) and
// collects the links (<link="id">…</link> or <link=id>…</link>). Anything else that
// looks like a tag stays as written. Without `rich` the text is taken literally.
RichText ParseRichText(std::string_view text, bool rich);

size_t CodePointCount(std::string_view text);

}  // namespace engine::ui::internal
