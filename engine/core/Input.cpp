/*
 * Collects input events in a queue under a lock and turns them into one stable picture per frame.
 * TakeSnapshot drains the queue, clears what lasted a single frame, then applies the events in
 * order; ApplyTouch tells it which touch events must wait. Those go to deferred_ and come first in
 * the next snapshot.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

void Input::Queue(Event e) {
  std::lock_guard lock(mutex_);
  // Deferred events count too, so the limit covers all that is waiting. At the limit the newest
  // event is the one lost.
  if (queued_.size() + deferred_.size() >= kMaxQueuedEvents) {
    ++dropped_;
    return;
  }
  queued_.push_back(e);
}

void Input::InjectKey(int keyCode, bool down) { Queue({Event::Kind::Key, keyCode, down, {}}); }

void Input::InjectPointer(Vec2 position, bool down) {
  Queue({Event::Kind::Pointer, 0, down, position});
}

void Input::InjectTouch(int fingerId, TouchAction action, Vec2 position) {
  if (fingerId < 0 || fingerId >= kMaxFingers) return;
  Queue({Event::Kind::Touch, fingerId, action != TouchAction::Up && action != TouchAction::Cancel,
         position, action});
}

size_t Input::droppedEvents() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* Input::Find(int fingerId) { return const_cast<Touch*>(FindTouch(fingerId)); }

bool Input::ApplyTouch(const Event& e, std::set<int>& changed) {
  // This finger already went down, lifted or had an event put off in this frame, so anything
  // further waits.
  if (changed.contains(e.key)) return false;
  Touch* t = Find(e.key);
  switch (e.action) {
    case TouchAction::Down:
      if (t == nullptr) {
        touches_.push_back({e.key, e.position, {0, 0}, TouchPhase::Began});
        changed.insert(e.key);
        return true;
      }
      [[fallthrough]];  // already down: it moves
    case TouchAction::Move:
      if (t == nullptr) return true;  // no such finger
      if (!(e.position == t->position)) {
        // Movement adds up over the frame: moves from x 10 to 14 and then 20 leave a delta of 10.
        t->deltaPosition = t->deltaPosition + (e.position - t->position);
        t->position = e.position;
        t->phase = TouchPhase::Moved;
      }
      return true;
    case TouchAction::Up:
    case TouchAction::Cancel:
      if (t == nullptr) return true;
      t->deltaPosition = t->deltaPosition + (e.position - t->position);
      t->position = e.position;
      t->phase = e.action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      changed.insert(e.key);
      return true;
  }
  return true;
}

void Input::TakeSnapshot() {
  std::vector<Event> events;
  {
    std::lock_guard lock(mutex_);
    events.swap(deferred_);
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
  }
  pressed_.clear();
  released_.clear();
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }

  std::set<int> changed;  // fingers that went down or lifted in this frame
  std::vector<Event> later;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Pointer:
        pointer_ = e.position;
        pointerHeld_ = e.down;
        break;
      case Event::Kind::Key:
        if (e.down) {
          // A repeated down for a held key inserts nothing, so it is not reported as pressed
          // again. A down and up in one frame set both pressed_ and released_.
          if (held_.insert(e.key).second) pressed_.insert(e.key);
        } else if (held_.erase(e.key) > 0) {
          released_.insert(e.key);
        }
        break;
      case Event::Kind::Touch: {
        // A move in the frame its finger went down waits, so Began keeps the down position.
        const Touch* t = FindTouch(e.key);
        bool movesNewFinger = t != nullptr && t->phase == TouchPhase::Began &&
                              e.action != TouchAction::Up && e.action != TouchAction::Cancel;
        // For a tap queued as down and up, the down is applied and the up put off: Began in this
        // frame, Ended in the next.
        if (movesNewFinger || !ApplyTouch(e, changed)) {
          later.push_back(e);
          changed.insert(e.key);  // keeps this finger's later events in order
        }
        break;
      }
    }
  }
  // Runs after the events, so the oldest touch overrides any injected pointer position or button.
  if (!touches_.empty()) {
    pointer_ = touches_.front().position;
    TouchPhase phase = touches_.front().phase;
    pointerHeld_ = phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
  }
  // Queue reads the size of deferred_ from other threads, hence the lock. Events injected during
  // the loop above are in queued_ and follow these next time.
  std::lock_guard lock(mutex_);
  deferred_ = std::move(later);
}

}  // namespace engine
