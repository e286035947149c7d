#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

// Engine-owned by its Animation component: one named clip state. Reached from outside
// through Ref (it reads empty once its clip is removed or its component is gone).
class AnimationState : public Object {
 public:
  AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
      : Object(std::move(name)), clip(std::move(clip)) {}

  std::shared_ptr<AnimationClip> clip;
  float time = 0;
  float speed = 1;
  float weight = 1;
  bool enabled = false;  // playing

  float length() const { return clip ? clip->length : 0; }
  float normalizedTime() const { return length() > 0 ? time / length() : 0; }

 private:
  friend class Animation;
  bool fromStart_ = false;
};

// Engine-owned: the legacy animation component: clips by name, each with its state. Playing
// a state stops the others; time runs in Update, sending the events of the playing clips to
// the object's receivers. With playAutomatically, the default clip plays from the start.
class Animation : public Component {
 public:
  std::shared_ptr<AnimationClip> clip;  // the default clip
  bool playAutomatically = true;

  // Adds (or replaces) the state of that name.
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  void RemoveClip(std::string_view name);
  // The state of that name, or null.
  AnimationState* GetState(std::string_view name) const;
  AnimationClip* GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  const std::vector<std::unique_ptr<AnimationState>>& states() const { return states_; }

  // False when there is no such state (or no default clip).
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::vector<std::unique_ptr<AnimationState>> states_;
};

}  // namespace engine
