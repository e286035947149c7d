#include "engine/core/Input.h"

namespace engine {

void Input::InjectKey(int keyCode, bool down) {
  std::lock_guard lock(mutex_);
  queued_.push_back({Event::Kind::Key, keyCode, down, {}});
}

void Input::InjectPointer(Vec2 position, bool down) {
  std::lock_guard lock(mutex_);
  queued_.push_back({Event::Kind::Pointer, 0, down, position});
}

void Input::TakeSnapshot() {
  std::vector<Event> events;
  {
    std::lock_guard lock(mutex_);
    events.swap(queued_);
  }
  pressed_.clear();
  released_.clear();
  for (const Event& e : events) {
    if (e.kind == Event::Kind::Pointer) {
      pointer_ = e.position;
      pointerHeld_ = e.down;
    } else if (e.down) {
      if (held_.insert(e.key).second) pressed_.insert(e.key);
    } else if (held_.erase(e.key) > 0) {
      released_.insert(e.key);
    }
  }
}

}  // namespace engine
