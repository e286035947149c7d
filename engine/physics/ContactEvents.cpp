/*
 * Queues injected contacts and later hands each one to the handlers on both objects. The Inject
 * methods wrap their arguments in a Contact that refers to the colliders through Ref, and Push
 * puts it in one queue shared by 2D and 3D, which keeps their common order. Deliver empties that
 * queue and calls Send twice per contact with the sides exchanged, and Send picks the handler
 * interface and the enter or exit call.
 */
#include "engine/physics/ContactEvents.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Calls `call` on every live component of the object that takes H.
template <class H, class Call>
void ForEachHandler(SceneObject& object, Log& log, const char* what, Call call) {
  if (object.isBeingDestroyed() || !object.activeInHierarchy()) return;
  object.ForEachLiveComponent<H>([&](H& h) {
    // The try block sits inside the loop body so that one failing handler does not end the loop.
    // Only exceptions derived from std::exception are caught here.
    try {
      call(h);
    } catch (const std::exception& e) {
      log.Write(LogType::Exception,
                fmt::format("{} on '{}' failed: {}", what, object.name(), e.what()));
    }
  });
}

}  // namespace

void ContactEvents::Push(Entry entry) {
  // A full queue refuses the newest contact and keeps the older ones, so an exit can be lost
  // although its enter was delivered.
  if (queue_.size() >= kMaxQueued) {
    ++dropped_;
    return;
  }
  queue_.push_back(std::move(entry));
}

void ContactEvents::InjectCollision(ContactPhase phase, Collider& a, Collider& b,
                                    Vec3 relativeVelocity, std::vector<ContactPoint> contacts) {
  Push(Contact<Collider>{phase, false, Ref<Collider>(a), Ref<Collider>(b), relativeVelocity,
                         std::move(contacts)});
}

void ContactEvents::InjectTrigger(ContactPhase phase, Collider& a, Collider& b) {
  Push(Contact<Collider>{phase, true, Ref<Collider>(a), Ref<Collider>(b), {}, {}});
}

void ContactEvents::InjectCollision2D(ContactPhase phase, Collider2D& a, Collider2D& b,
                                      Vec2 relativeVelocity) {
  // The velocity is widened with z = 0 to fit the shared Contact layout; Send takes x and y back
  // out.
  Push(Contact<Collider2D>{phase,
                           false,
                           Ref<Collider2D>(a),
                           Ref<Collider2D>(b),
                           {relativeVelocity.x, relativeVelocity.y, 0},
                           {}});
}

void ContactEvents::InjectTrigger2D(ContactPhase phase, Collider2D& a, Collider2D& b) {
  Push(Contact<Collider2D>{phase, true, Ref<Collider2D>(a), Ref<Collider2D>(b), {}, {}});
}

void ContactEvents::Send(const Contact<Collider>& c, Collider& self, Collider& other) {
  bool enter = c.phase == ContactPhase::Enter;
  // The flag comes from the Inject method used; the colliders' own isTrigger is not consulted.
  if (c.trigger) {
    ForEachHandler<TriggerHandler>(
        self.gameObject(), log_, "a trigger handler",
        [&](TriggerHandler& h) { enter ? h.OnTriggerEnter(other) : h.OnTriggerExit(other); });
    return;
  }
  // One record serves all handlers of this side. Velocity and contact points are passed on as
  // injected, so both sides see the same signs and normals.
  Collision record{Ref<Collider>(other), Ref<SceneObject>(other.gameObject()), c.velocity,
                   c.contacts};
  ForEachHandler<CollisionHandler>(
      self.gameObject(), log_, "a collision handler",
      [&](CollisionHandler& h) { enter ? h.OnCollisionEnter(record) : h.OnCollisionExit(record); });
}

void ContactEvents::Send(const Contact<Collider2D>& c, Collider2D& self, Collider2D& other) {
  bool enter = c.phase == ContactPhase::Enter;
  if (c.trigger) {
    ForEachHandler<Trigger2DHandler>(
        self.gameObject(), log_, "a trigger handler",
        [&](Trigger2DHandler& h) { enter ? h.OnTriggerEnter2D(other) : h.OnTriggerExit2D(other); });
    return;
  }
  // The first two fields have the same type, so exchanging them would still compile: this side's
  // own collider goes first.
  Collision2D record{Ref<Collider2D>(self),
                     Ref<Collider2D>(other),
                     Ref<SceneObject>(other.gameObject()),
                     {c.velocity.x, c.velocity.y}};
  ForEachHandler<Collision2DHandler>(
      self.gameObject(), log_, "a collision handler", [&](Collision2DHandler& h) {
        enter ? h.OnCollisionEnter2D(record) : h.OnCollisionExit2D(record);
      });
}

void ContactEvents::Deliver() {
  // Contacts injected by handlers wait for the next step. Destruction during the frame is
  // deferred, so both sides outlive the calls.
  std::deque<Entry> due;
  // Swapping before the loop also means a handler's push_back cannot invalidate the iteration, and
  // the whole queue capacity is free again.
  due.swap(queue_);
  for (const Entry& entry : due) {
    std::visit(
        [&](const auto& c) {
          // Each side is looked up again: a handler of the first may destroy the second.
          if (auto* a = c.a.get(); a && c.b.get()) Send(c, *a, *c.b.get());
          if (auto* b = c.b.get(); b && c.a.get()) Send(c, *b, *c.a.get());
        },
        entry);
  }
}

}  // namespace engine
