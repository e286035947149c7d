#pragma once

#include <mutex>
#include <set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// The input snapshot of a frame. Injected events wait until the next frame takes its snapshot.
class Input {
 public:
  void InjectKey(int keyCode, bool down);
  void InjectPointer(Vec2 position, bool down);

  // Called by the engine at the start of a frame.
  void TakeSnapshot();

  bool GetKey(int keyCode) const { return held_.contains(keyCode); }
  bool GetKeyDown(int keyCode) const { return pressed_.contains(keyCode); }
  bool GetKeyUp(int keyCode) const { return released_.contains(keyCode); }
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerDown() const { return pointerHeld_; }
  bool anyKeyDown() const { return !pressed_.empty(); }

 private:
  struct Event {
    enum class Kind { Key, Pointer } kind;
    int key;
    bool down;
    Vec2 position;
  };
  std::mutex mutex_;
  std::vector<Event> queued_;
  std::set<int> held_, pressed_, released_;
  Vec2 pointer_{};
  bool pointerHeld_ = false;
};

}  // namespace engine
