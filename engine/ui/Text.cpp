#include "engine/ui/Text.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/RichText.h"

namespace engine::ui {

std::string Text::VisibleText() const {
  return internal::ParseRichText(text, supportRichText).visible;
}

std::optional<std::string> Text::FindLinkAt(Vec2 screenPoint) const {
  if (fontSize <= 0) return std::nullopt;
  internal::RichText parsed = internal::ParseRichText(text, supportRichText);
  if (parsed.links.empty()) return std::nullopt;
  const Device& device = engine().device();
  auto rect = RectTransform::LocalRect(gameObject(), device);
  auto local = RectTransform::ScreenToLocal(gameObject(), device, screenPoint);
  if (!rect || !local) return std::nullopt;
  float x = local->x - rect->x;
  float down = rect->y + rect->height - local->y;
  if (x < 0 || down < 0) return std::nullopt;
  size_t column = static_cast<size_t>(std::floor(x / (fontSize * kAdvance)));
  size_t row = static_cast<size_t>(std::floor(down / (fontSize * kLineHeight)));

  // Find the character at (row, column).
  size_t index = 0, atRow = 0, atColumn = 0;
  const std::string& v = parsed.visible;
  for (size_t i = 0; i < v.size(); ++i) {
    if ((static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) continue;
    if (v[i] == '\n') {
      ++atRow;
      atColumn = 0;
    } else {
      if (atRow == row && atColumn == column) {
        for (auto& link : parsed.links)
          if (index >= link.begin && index < link.end) return link.id;
        return std::nullopt;
      }
      ++atColumn;
    }
    ++index;
  }
  return std::nullopt;
}

}  // namespace engine::ui
