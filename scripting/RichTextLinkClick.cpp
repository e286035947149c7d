/*
 * Turns a click on a text into a script call with the id of the link that was hit.
 */
#include "scripting/RichTextLinkClick.h"

#include "core/Util.h"
#include "engine/Engine.h"

void RichTextLinkClick::OnPointerClick(const engine::ui::PointerEventData&) {
  engine::ui::Text* text = m_LinkText.get();
  if (text == nullptr) return;
  engine::Camera* camera = nullptr;
  try {
    // Looked up at each click, so a camera that appears later is used from then on.
    camera = &Util::GetUICamera();
  } catch (const SceneLookupError& e) {
    return warning_.Warn(*this, "RichTextLinkClick", e.what());
  }
  int index = text->FindIntersectingLink(engine().input().pointerPosition(), camera);
  auto links = text->linkInfo();
  // The text may have changed since the index was found.
  if (index < 0 || static_cast<size_t>(index) >= links.size()) return;
  luaFuc.Call(links[static_cast<size_t>(index)].id);
}
