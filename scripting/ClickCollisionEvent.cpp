/*
 * Turns a scene tap into a script call by casting a ray into the 3D scene.
 */
#include "scripting/ClickCollisionEvent.h"

#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"

void ClickCollisionEvent::Update() {
  if (!Util::IsCanClickSceneObj()) return;
  engine::Camera* camera = myCamera.get();
  if (camera == nullptr) return warning_.Warn(*this, "ClickCollisionEvent", "no camera");
  engine::Ray ray = camera->ScreenPointToRay(engine().input().mousePosition());
  auto hit = engine::Physics::Raycast(scene(), ray, static_cast<float>(rayDis));
  // A tap that hits nothing within reach makes no call, so scripts don't hear of misses.
  if (!hit) return;
  onClick.Call(hit->transform());
}
