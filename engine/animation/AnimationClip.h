#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Log;
class SceneObject;

// A call that a clip makes at a time of its timeline: the receiving components' handler
// named functionName, with the event's parameters.
struct AnimationEvent {
  float time = 0;
  std::string functionName{};
  std::string stringParameter{};
  float floatParameter = 0;
  int intParameter = 0;
};

enum class ClipWrapMode { Once = 1, Loop = 2, ClampForever = 8 };

// Shared asset: an animation clip. The headless engine keeps its timeline (length, wrap mode)
// and its events, in time order.
class AnimationClip : public Object {
 public:
  explicit AnimationClip(std::string name, float length = 1,
                         ClipWrapMode wrapMode = ClipWrapMode::Once)
      : Object(std::move(name)), length(length), wrapMode(wrapMode) {}

  float length;
  ClipWrapMode wrapMode;
  float frameRate = 60;

  const std::vector<AnimationEvent>& events() const { return events_; }
  void AddEvent(AnimationEvent event);
  void SetEvents(std::vector<AnimationEvent> events);

 private:
  std::vector<AnimationEvent> events_;
};

// Components that take animation events. An event goes to every live component of the
// clip's object whose handler of that name exists; the component says whether it had one.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool OnAnimationEvent(const AnimationEvent& event) = 0;
};

// Plays clips on an object: the playback time of one clip, the events it passes.
class ClipPlayback {
 public:
  // The object's receivers get the event. No receiver at all is logged as an error; a
  // receiver that throws is logged as an exception and the others still get it.
  static void Dispatch(SceneObject& object, const AnimationClip& clip, const AnimationEvent& event,
                       Log& log);

  // Moves `time` on by `delta` (seconds, >= 0) through the clip, sending the events passed:
  // those at or after the start when `fromStart`, else after the old time, up to and
  // including the new time. A looping clip wraps (at most kMaxLoops times in one advance);
  // a Once clip ends at its length. Returns false once a Once clip has ended.
  static bool Advance(SceneObject& object, const AnimationClip& clip, float& time, float delta,
                      bool fromStart, Log& log);

  static constexpr int kMaxLoops = 64;
};

}  // namespace engine
