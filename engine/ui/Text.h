#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Camera;
}

namespace engine::ui {

// A link of a rich text as laid out: its id, its visible text and the rectangles it covers,
// one per line, in the text's local space (the space of RectTransform::LocalRect).
struct TextLinkInfo {
  std::string id;
  std::string text;
  std::vector<Rect> rects;
};

// Engine-owned: an interface text. With rich text on, tags such as <b> and <color=…>
// are not shown and <link="id">…</link> marks a link.
//
// The headless layout is fixed-width: every character is fontSize * kAdvance wide,
// every line fontSize * kLineHeight high, starting at the rect's upper-left corner;
// lines break at '\n' only.
class Text : public Graphic {
 public:
  static constexpr float kAdvance = 0.5f;
  static constexpr float kLineHeight = 1.0f;

  std::string text;
  int fontSize = 14;
  bool supportRichText = true;

  // The text as a person reads it: tags removed.
  std::string VisibleText() const;
  // The links in text order; none without rich text.
  std::vector<TextLinkInfo> linkInfo() const;
  // The index (into linkInfo) of the link drawn under a screen point, or -1. The camera is
  // the one showing the text's canvas; the headless layout is in screen pixels, which every
  // camera of a canvas maps onto the same place, so it does not change the answer.
  int FindIntersectingLink(Vec2 screenPoint, const Camera* camera = nullptr) const;
  // The id of the link drawn under a screen point; none when there is no link there.
  std::optional<std::string> FindLinkAt(Vec2 screenPoint) const;
};

}  // namespace engine::ui
