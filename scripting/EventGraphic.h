#pragma once

#include "engine/ui/Graphic.h"

namespace uiext {

// Engine-owned: an interface graphic that draws nothing and is hit at every point of its
// rectangle, so a panel can have invisible areas that take pointer events.
class EventGraphic : public engine::ui::Graphic {};

}  // namespace uiext
