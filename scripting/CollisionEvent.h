#pragma once

#include "engine/physics/ContactEvents.h"
#include "engine/scene/Component.h"
#include "scripting/ContactSlots.h"

// Engine-owned: hands the 3D contacts of its object to script functions: the collision
// record when a collision begins or ends, the other collider when a trigger contact does.
class CollisionEvent : public engine::Component,
                       public ContactSlots,
                       public engine::CollisionHandler,
                       public engine::TriggerHandler {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override {
    onCollisionEnter.Call(collision);
  }
  void OnCollisionExit(const engine::Collision& collision) override {
    onCollisionExit.Call(collision);
  }
  void OnTriggerEnter(engine::Collider& other) override { onTriggerEnter.Call(&other); }
  void OnTriggerExit(engine::Collider& other) override { onTriggerExit.Call(&other); }
  void OnDestroy() override { ReleaseSlots(); }
};
