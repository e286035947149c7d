/*
 * Keeps a clip's events in time order and turns playback steps into event calls. Advance works out
 * the span of timeline passed, SendBetween collects the events in it, and Dispatch hands each to
 * the object's receivers. The playback time belongs to the caller, so one clip can serve many
 * objects.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void AnimationClip::AddEvent(AnimationEvent event) {
  // Inserts after events of equal time, so ties keep the order they were added; this needs the
  // list already sorted.
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, std::move(event));
}

void AnimationClip::SetEvents(std::vector<AnimationEvent> events) {
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  events_ = std::move(events);
}

void ClipPlayback::Dispatch(SceneObject& object, const AnimationClip& clip,
                            const AnimationEvent& event, Log& log) {
  if (object.isBeingDestroyed()) return;
  bool received = false;
  object.ForEachLiveComponent<AnimationEventReceiver>([&](AnimationEventReceiver& receiver) {
    try {
      // The call stands left of ||, so later receivers are still called once one has answered.
      received = receiver.OnAnimationEvent(event) || received;
    } catch (const std::exception& e) {
      received = true;
      log.Write(LogType::Exception, fmt::format("AnimationEvent '{}' on '{}' failed: {}",
                                                event.functionName, object.name(), e.what()));
    }
  });
  if (!received)
    log.Write(LogType::Error,
              fmt::format("AnimationEvent '{}' of clip '{}' on '{}' has no receiver",
                          event.functionName, clip.name(), object.name()));
}

namespace {

// Sends the clip's events with from < time <= to (from <= time with `inclusive`). The event
// list is copied: a receiver may change the clip.
void SendBetween(SceneObject& object, const AnimationClip& clip, float from, float to,
                 bool inclusive, Log& log) {
  std::vector<AnimationEvent> due;
  for (const AnimationEvent& e : clip.events())
    if ((inclusive ? e.time >= from : e.time > from) && e.time <= to) due.push_back(e);
  for (const AnimationEvent& e : due) ClipPlayback::Dispatch(object, clip, e, log);
}

}  // namespace

bool ClipPlayback::Advance(SceneObject& object, const AnimationClip& clip, float& time, float delta,
                           bool fromStart, Log& log) {
  // The negated test also catches NaN; a negative delta counts as 0.
  if (!(delta >= 0) || !std::isfinite(delta)) delta = 0;
  float length = clip.length > 0 && std::isfinite(clip.length) ? clip.length : 0;
  float from = time, to = time + delta;
  // A zero-length loop comes here too, since taking off 0 would not bring the time below the
  // length.
  if (clip.wrapMode != ClipWrapMode::Loop || length == 0) {
    bool ends = to >= length;
    to = std::min(to, length);
    SendBetween(object, clip, from, to, fromStart, log);
    time = to;
    return !(ends && clip.wrapMode == ClipWrapMode::Once);
  }
  bool inclusive = fromStart;
  // With length 1, time 0.9 and delta 1.3, `to` is 2.2: this sends (0.9, 1], then [0, 1], the code
  // below sends [0, 0.2], and the time ends at 0.2.
  for (int loop = 0; to >= length && loop < kMaxLoops; ++loop) {
    SendBetween(object, clip, from, length, inclusive, log);
    from = 0;
    to -= length;
    inclusive = true;
  }
  // Past kMaxLoops the whole loops left over are dropped without events; the position within the
  // loop is kept.
  if (to >= length) to = std::fmod(to, length);
  SendBetween(object, clip, from, to, inclusive, log);
  time = to;
  return true;
}

}  // namespace engine
