#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger on the screen in this frame. Positions are screen pixels, y up.
struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class TouchAction { Down, Move, Up, Cancel };

// The input snapshot of a frame: keys, the mouse and the fingers on the screen. Injected
// events (from any thread) wait until the next frame takes its snapshot, at most
// kMaxQueuedEvents of them; more are dropped and counted.
//
// Each finger changes phase at most once per frame, as on a device: a finger that goes down
// is Began for one frame, one that lifts is Ended (or Canceled) for one frame and then gone;
// frames without news show it Stationary, frames with movement Moved. Events that would
// change a finger twice in one frame (a tap: down and up between two frames; a move in the
// frame its finger went down) wait for the following frames, in order. Touches are listed
// in the order their fingers went down.
//
// While fingers touch the screen the mouse follows touch 0, and its button is held while
// that touch lasts, as a device reports it; otherwise the mouse is what InjectPointer says.
class Input {
 public:
  static constexpr size_t kMaxQueuedEvents = 65536;
  static constexpr int kMaxFingers = 10;

  void InjectKey(int keyCode, bool down);
  void InjectPointer(Vec2 position, bool down);
  // Finger ids outside 0 .. kMaxFingers - 1 are ignored.
  void InjectTouch(int fingerId, TouchAction action, Vec2 position);

  // Called by the engine at the start of a frame.
  void TakeSnapshot();

  bool GetKey(int keyCode) const { return held_.contains(keyCode); }
  bool GetKeyDown(int keyCode) const { return pressed_.contains(keyCode); }
  bool GetKeyUp(int keyCode) const { return released_.contains(keyCode); }
  bool anyKeyDown() const { return !pressed_.empty(); }

  Vec2 pointerPosition() const { return pointer_; }
  Vec3 mousePosition() const { return {pointer_.x, pointer_.y, 0}; }
  bool pointerDown() const { return pointerHeld_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  // The touch of that finger in this frame, or null.
  const Touch* FindTouch(int fingerId) const;

  size_t droppedEvents() const;

 private:
  struct Event {
    enum class Kind { Key, Pointer, Touch } kind;
    int key;  // key code or finger id
    bool down;
    Vec2 position;
    TouchAction action = TouchAction::Down;
  };
  void Queue(Event e);
  // False when the event has to wait for the next frame.
  bool ApplyTouch(const Event& e, std::set<int>& changed);
  Touch* Find(int fingerId);

  mutable std::mutex mutex_;
  std::vector<Event> queued_;
  size_t dropped_ = 0;
  std::vector<Event> deferred_;  // main thread only
  std::set<int> held_, pressed_, released_;
  Vec2 pointer_{};
  bool pointerHeld_ = false;
  std::vector<Touch> touches_;
};

}  // namespace engine
