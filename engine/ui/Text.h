#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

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
  // The id of the link drawn under a screen point; none when there is no link there.
  std::optional<std::string> FindLinkAt(Vec2 screenPoint) const;
};

}  // namespace engine::ui
