/*
 * Passes the clip name to the animation component's own lookup and returns its answer unchanged.
 */
#include "scripting/LuaExportClassWrapUtil.h"

#include "engine/animation/Animation.h"

engine::AnimationState* LuaExportClassWrapUtil::GetAniState(const engine::Animation& target,
                                                            std::string_view aniName) {
  return target.GetState(aniName);
}
