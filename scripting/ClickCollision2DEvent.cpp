/*
 * Turns a scene tap into a script call by a point query in the 2D physics world.
 */
#include "scripting/ClickCollision2DEvent.h"

#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/physics/Physics.h"

void ClickCollision2DEvent::Update() {
  if (!Util::IsCanClickSceneObj()) return;
  engine::Camera* camera = myCamera.get();
  if (camera == nullptr) return warning_.Warn(*this, "ClickCollision2DEvent", "no camera");
  engine::Vec3 world = camera->ScreenToWorldPoint(engine().input().mousePosition());
  // The zero direction makes this a test of the single point; the world z is dropped.
  engine::RaycastHit2D hit = engine::Physics2D::Raycast(scene(), {world.x, world.y}, {0, 0});
  if (!hit) return;
  onClick.Call(hit.transform());
}
