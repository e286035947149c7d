/*
 * Logs a component's first problem and drops later ones.
 */
#include "scripting/internal/OnceWarning.h"

#include <string>

#include "core/Util.h"
#include "engine/scene/SceneObject.h"

void OnceWarning::Warn(const engine::Component& component, std::string_view type,
                       std::string_view problem) {
  if (warned_) return;
  // Set before the gate is tested, so a first warning raised while the gate is closed is used up
  // and not written later.
  warned_ = true;
  if (Util::isWarningOpen)
    Util::LogWarning(std::string(type) + " on '" + component.gameObject().name() +
                     "': " + std::string(problem));
}
