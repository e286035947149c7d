#pragma once

#include <cstddef>
#include <deque>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class Log;
class SceneObject;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;
};

// A 3D collision as one side sees it: the other collider and its object.
struct Collision {
  Ref<Collider> collider;
  Ref<SceneObject> gameObject;
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

// A 2D collision as one side sees it: its own collider, the other one and its object.
struct Collision2D {
  Ref<Collider2D> otherCollider;  // this side's own collider
  Ref<Collider2D> collider;       // the other side's
  Ref<SceneObject> gameObject;    // the other side's object
  Vec2 relativeVelocity;
};

// Components that take contacts implement the handlers they need; each side's live
// components get the record of the other side.
class CollisionHandler {
 public:
  virtual ~CollisionHandler() = default;
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
};
class TriggerHandler {
 public:
  virtual ~TriggerHandler() = default;
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
};
class Collision2DHandler {
 public:
  virtual ~Collision2DHandler() = default;
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
};
class Trigger2DHandler {
 public:
  virtual ~Trigger2DHandler() = default;
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
};

enum class ContactPhase { Enter, Exit };

// Contacts of the physics engines, injected by tests and tools: each waits for the next
// fixed step and is delivered after the step's FixedUpdate hooks, in injection order, to
// both sides (a side whose collider is gone by then gets nothing). At most kMaxQueued wait;
// more are dropped and counted. Main thread only.
class ContactEvents {
 public:
  static constexpr size_t kMaxQueued = 65536;

  explicit ContactEvents(Log& log) : log_(log) {}

  void InjectCollision(ContactPhase phase, Collider& a, Collider& b, Vec3 relativeVelocity = {},
                       std::vector<ContactPoint> contacts = {});
  void InjectTrigger(ContactPhase phase, Collider& a, Collider& b);
  void InjectCollision2D(ContactPhase phase, Collider2D& a, Collider2D& b,
                         Vec2 relativeVelocity = {});
  void InjectTrigger2D(ContactPhase phase, Collider2D& a, Collider2D& b);

  // Called by the engine in each fixed step. A handler that throws is logged as an
  // exception; the others still get their contacts.
  void Deliver();

  size_t pending() const { return queue_.size(); }
  size_t dropped() const { return dropped_; }

 private:
  template <class C>
  struct Contact {
    ContactPhase phase;
    bool trigger;
    Ref<C> a, b;
    Vec3 velocity;
    std::vector<ContactPoint> contacts;
  };
  using Entry = std::variant<Contact<Collider>, Contact<Collider2D>>;
  void Push(Entry entry);
  void Send(const Contact<Collider>& c, Collider& self, Collider& other);
  void Send(const Contact<Collider2D>& c, Collider2D& self, Collider2D& other);

  Log& log_;
  std::deque<Entry> queue_;
  size_t dropped_ = 0;
};

}  // namespace engine
