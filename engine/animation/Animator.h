#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// A parameter of an animator controller with its default value.
struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
  int32_t nameHash() const;
};

// Shared asset: what an animator plays: its parameters and its clips, one state per clip
// named after it; the first clip is the default state. There are no transitions: states
// change when the animator is told to play one.
class AnimatorController : public Object {
 public:
  explicit AnimatorController(std::string name = "Controller") : Object(std::move(name)) {}
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<std::shared_ptr<AnimationClip>> animationClips;
};

// Engine-owned: plays the states of its controller and keeps the values of its parameters
// (the controller's defaults when it is set). Parameters are found by name or by name hash
// (StringToHash, shared with scripts); a missing one, or one of another type, is logged as
// a warning and changes nothing. Time runs in Update at `speed`, sending the events of the
// playing clip to its object's receivers.
class Animator : public Component {
 public:
  static int32_t StringToHash(std::string_view name);

  float speed = 1;

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const {
    return controller_;
  }
  void SetController(std::shared_ptr<AnimatorController> controller);

  // The controller's parameters; none without a controller.
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }

  void SetFloat(int32_t hash, float value);
  void SetInteger(int32_t hash, int value);
  void SetBool(int32_t hash, bool value);
  void SetTrigger(int32_t hash);
  void ResetTrigger(int32_t hash);
  float GetFloat(int32_t hash) const;
  int GetInteger(int32_t hash) const;
  // Bool parameters, and triggers (whether one is set).
  bool GetBool(int32_t hash) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

  // Plays the state (clip) of that name or name hash from normalizedTime (0 .. 1); a missing
  // state is logged as a warning.
  void Play(std::string_view stateName, float normalizedTime = 0);
  void Play(int32_t stateNameHash, float normalizedTime = 0);
  // The clip playing, or null; and its time in seconds.
  const AnimationClip* currentClip() const { return playing_.get(); }
  float currentTime() const { return time_; }

  void Start() override;
  void Update() override;

 private:
  using Value = std::variant<float, int, bool>;
  static Value DefaultOf(const AnimatorControllerParameter& p);
  // The parameter's value when it has that type; null (and a warning) otherwise.
  Value* Slot(int32_t hash, AnimatorControllerParameterType type, const char* what);
  const Value* Slot(int32_t hash, AnimatorControllerParameterType type, const char* what) const;

  std::shared_ptr<AnimatorController> controller_;
  mutable std::unordered_map<int32_t, Value> values_;
  std::shared_ptr<AnimationClip> playing_;
  float time_ = 0;
  bool fromStart_ = false;
};

}  // namespace engine
