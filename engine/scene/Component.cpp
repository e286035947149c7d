/*
 * Links a component to its scene and to the engine's routine scheduler, both reached through the
 * owning object.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, under an inactive object or during destruction only the flag changes, and no
  // activation follows here.
  if (destroying_ || !awoken_ || !owner_->activeInHierarchy()) return;
  if (enabled)
    scene().Activate(*this);
  else
    scene().Deactivate(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // The unstarted routine is destroyed with the parameter, and the caller gets an empty handle.
  if (destroying_) return {};
  return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle routine) { engine().routines().Stop(routine); }

void Component::StopAllRoutines() { engine().routines().StopAll(*this); }

}  // namespace engine
