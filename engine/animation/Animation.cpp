/*
 * Keeps the named clip states of one object and moves the playing ones on each frame. Awake gives
 * the default clip a state, Start may play it, and Update passes the enabled states to
 * ClipPlayback::Advance, which sends the events. Receivers run inside Update and may change the
 * states, so it looks each state up again after the call.
 */
#include "engine/animation/Animation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void Animation::Awake() {
  if (clip && GetState(clip->name()) == nullptr) AddClip(clip, clip->name());
}

// A replaced state stays the same object, so references to it, its speed and whether it plays
// survive; its time returns to 0.
void Animation::AddClip(std::shared_ptr<AnimationClip> added, std::string name) {
  if (!added) return;
  if (AnimationState* s = GetState(name)) {
    s->clip = std::move(added);
    s->time = 0;
    return;
  }
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(added)));
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(states_, [&](const auto& s) { return s->name() == name; });
}

AnimationState* Animation::GetState(std::string_view name) const {
  for (const auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

AnimationClip* Animation::GetClip(std::string_view name) const {
  AnimationState* s = GetState(name);
  return s ? s->clip.get() : nullptr;
}

bool Animation::Play() { return clip ? Play(clip->name()) : false; }

bool Animation::Play(std::string_view name) {
  AnimationState* state = GetState(name);
  if (state == nullptr) return false;
  // An unknown name has returned above, leaving the current state playing.
  for (const auto& s : states_) s->enabled = false;
  state->enabled = true;
  state->time = 0;
  // Makes the next Update include events at time 0, which its exclusive lower bound would skip.
  state->fromStart_ = true;
  return true;
}

void Animation::Stop() {
  for (const auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled = false;
    s->time = 0;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  AnimationState* s = GetState(name);
  return s != nullptr && s->enabled;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

void Animation::Start() {
  if (playAutomatically && !isPlaying()) Play();
}

void Animation::Update() {
  float delta = static_cast<float>(engine().clock().deltaTime());
  // Receivers may add, remove or play states: walk references to the states playing now.
  std::vector<Ref<AnimationState>> playing;
  for (const auto& s : states_)
    if (s->enabled && s->clip) playing.emplace_back(*s);
  for (auto& ref : playing) {
    AnimationState* s = ref.get();
    if (s == nullptr || !s->enabled) continue;
    // Holds the clip while receivers run, since one may replace it or remove the state; the time
    // is a local for the same reason.
    std::shared_ptr<AnimationClip> played = s->clip;
    float time = s->time;
    bool fromStart = s->fromStart_;
    // Cleared first, so finding it set after Advance means a receiver played the state again.
    s->fromStart_ = false;
    bool goesOn = ClipPlayback::Advance(gameObject(), *played, time, delta * s->speed, fromStart,
                                        engine().log());
    s = ref.get();
    if (s == nullptr || s->clip != played || s->fromStart_) continue;  // changed by a receiver
    s->time = time;
    if (!goesOn) {
      s->enabled = false;
      s->time = 0;
    }
  }
}

}  // namespace engine
