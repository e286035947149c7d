#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace engine {

// Rectangle placement of an interface element inside its parent.
struct RectPlacement {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 offsetMin{0, 0};
  Vec2 offsetMax{0, 0};
  Vec2 pivot{0.5f, 0.5f};
};

// Local placement of a scene object. Rotation is kept as Euler angles in degrees;
// world placement composes position and scale along the parent chain.
struct Transform {
  Vec3 localPosition{};
  Vec3 localEulerAngles{};
  Vec3 localScale{1, 1, 1};
  // Present on interface objects, which are placed by it (engine/ui/RectTransform.h)
  // rather than by localPosition.
  std::optional<RectPlacement> rect;
};

}  // namespace engine
