/*
 * Lays out the visible text on a fixed-width grid to find where links are drawn and which one lies
 * under a point. Tags are parsed and the layout rebuilt on each call, so results follow the
 * current text, font size and rect, and an index is good only while those stay the same.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/RichText.h"

namespace engine::ui {

std::string Text::VisibleText() const {
  return internal::ParseRichText(text, supportRichText).visible;
}

std::vector<TextLinkInfo> Text::linkInfo() const {
  std::vector<TextLinkInfo> out;
  internal::RichText parsed = internal::ParseRichText(text, supportRichText);
  if (parsed.links.empty()) return out;
  auto rect = RectTransform::LocalRect(gameObject(), engine().device());
  // Without a rect the layout starts from an empty rectangle at the origin.
  Rect area = rect.value_or(Rect{});
  float advance = static_cast<float>(fontSize) * kAdvance;
  float line = static_cast<float>(fontSize) * kLineHeight;
  float top = area.y + area.height;

  // Row and column of every visible code point ('\n' ends a row and takes no column).
  struct Cell {
    size_t row, column;
    bool newline;
    size_t byte, bytes;
  };
  std::vector<Cell> cells;
  const std::string& v = parsed.visible;
  size_t row = 0, column = 0;
  for (size_t i = 0; i < v.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter takes one cell.
    size_t n = 1;
    while (i + n < v.size() && (static_cast<unsigned char>(v[i + n]) & 0xC0) == 0x80) ++n;
    bool newline = v[i] == '\n';
    cells.push_back({row, column, newline, i, n});
    if (newline) {
      ++row;
      column = 0;
    } else {
      ++column;
    }
    i += n;
  }
  for (const auto& link : parsed.links) {
    TextLinkInfo info{link.id, {}, {}};
    // Link bounds count code points, not bytes, and so index cells directly.
    for (size_t k = link.begin; k < link.end && k < cells.size(); ++k) {
      const Cell& c = cells[k];
      info.text.append(v, c.byte, c.bytes);
      // A line break stays in the link's text but covers no area.
      if (c.newline) continue;
      // With y up, rows go down from the top edge: at font size 14 and top 100, row 0 spans 86 to
      // 100 and each cell is 7 wide.
      Rect cell{area.x + static_cast<float>(c.column) * advance,
                top - static_cast<float>(c.row + 1) * line, advance, line};
      // Characters of one line join into one rectangle.
      if (!info.rects.empty() && info.rects.back().y == cell.y &&
          info.rects.back().x + info.rects.back().width == cell.x)
        info.rects.back().width += advance;
      else
        info.rects.push_back(cell);
    }
    out.push_back(std::move(info));
  }
  return out;
}

int Text::FindIntersectingLink(Vec2 screenPoint, const Camera*) const {
  if (fontSize <= 0) return -1;
  auto local = RectTransform::ScreenToLocal(gameObject(), engine().device(), screenPoint);
  if (!local) return -1;
  auto links = linkInfo();
  for (size_t i = 0; i < links.size(); ++i)
    for (const Rect& r : links[i].rects)
      // Left and top edges belong to the cell, right and bottom to the next.
      if (local->x >= r.x && local->x < r.x + r.width && local->y > r.y &&
          local->y <= r.y + r.height)
        return static_cast<int>(i);
  return -1;
}

std::optional<std::string> Text::FindLinkAt(Vec2 screenPoint) const {
  int index = FindIntersectingLink(screenPoint);
  if (index < 0) return std::nullopt;
  // The text has not changed since the index was found, so the rebuilt list has the same order.
  return linkInfo()[static_cast<size_t>(index)].id;
}

}  // namespace engine::ui
