#pragma once

#include "engine/physics/ContactEvents.h"
#include "engine/scene/Component.h"
#include "scripting/ContactSlots.h"

// Engine-owned: hands the 2D contacts of its object to script functions: the collision
// record when a collision begins or ends, the other collider when a trigger contact does.
class Collision2DEvent : public engine::Component,
                         public ContactSlots,
                         public engine::Collision2DHandler,
                         public engine::Trigger2DHandler {
 public:
  void OnCollisionEnter2D(const engine::Collision2D& collision) override {
    onCollisionEnter.Call(collision);
  }
  void OnCollisionExit2D(const engine::Collision2D& collision) override {
    onCollisionExit.Call(collision);
  }
  void OnTriggerEnter2D(engine::Collider2D& other) override { onTriggerEnter.Call(&other); }
  void OnTriggerExit2D(engine::Collider2D& other) override { onTriggerExit.Call(&other); }
  void OnDestroy() override { ReleaseSlots(); }
};
