#include "scripting/ClickListener.h"

#include "engine/scene/SceneObject.h"

namespace uiext {

void ClickListener::OnPointerClick(const engine::ui::PointerEventData& event) {
  if (event.dragging || !onClick || !onClick->OwnerAlive()) return;
  // A copy runs: the callback may replace or clear this listener's own.
  Callback<engine::SceneObject*> call = *onClick;
  call.Invoke(&gameObject());
}

}  // namespace uiext
