#pragma once

#include <string_view>

namespace engine {
class Animation;
class AnimationState;
}  // namespace engine

// Operations the scripts reach as methods of engine types: GetAniState of the legacy
// animation component.
class LuaExportClassWrapUtil {
 public:
  // The component's state of the clip of that name; null when there is none.
  static engine::AnimationState* GetAniState(const engine::Animation& target,
                                             std::string_view aniName);
};
