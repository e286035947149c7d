/*
 * Keeps the values of a controller's parameters by name hash and plays one of its clips at a time.
 * The setters and getters reach a value through Slot, which checks the hash and type against the
 * controller and logs a warning when nothing fits. Play chooses the clip and its starting time,
 * and Update moves it on through ClipPlayback::Advance. Events sent from there may call back into
 * the animator, so Update stores the new time only if the state was not changed meanwhile.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/core/NameHash.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

const char* TypeName(AnimatorControllerParameterType type) {
  switch (type) {
    case AnimatorControllerParameterType::Float:
      return "float";
    case AnimatorControllerParameterType::Int:
      return "integer";
    case AnimatorControllerParameterType::Bool:
      return "bool";
    case AnimatorControllerParameterType::Trigger:
      return "trigger";
  }
  return "any";
}

}  // namespace

int32_t AnimatorControllerParameter::nameHash() const { return NameHash(name); }

int32_t Animator::StringToHash(std::string_view name) { return NameHash(name); }

// Old values and the playing clip belong to the previous controller, so both are dropped. No clip
// of the new one begins here: Update does nothing until Play or Start has chosen one.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  playing_.reset();
  time_ = 0;
  if (!controller_) return;
  for (const auto& p : controller_->parameters) values_[p.nameHash()] = DefaultOf(p);
}

Animator::Value Animator::DefaultOf(const AnimatorControllerParameter& p) {
  switch (p.type) {
    case AnimatorControllerParameterType::Float:
      return p.defaultFloat;
    case AnimatorControllerParameterType::Int:
      return p.defaultInt;
    case AnimatorControllerParameterType::Bool:
      return p.defaultBool;
    case AnimatorControllerParameterType::Trigger:
      // A trigger begins unset, whatever defaultBool says.
      return false;
  }
  return false;
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  // A static empty list gives the returned reference something lasting to point at when there is
  // no controller.
  static const std::vector<AnimatorControllerParameter> kNone;
  return controller_ ? controller_->parameters : kNone;
}

// The search goes through the controller's list rather than values_, because only the list knows
// the declared type that the getters' std::get depends on. `what` is the calling method's name for
// the warning.
const Animator::Value* Animator::Slot(int32_t hash, AnimatorControllerParameterType type,
                                      const char* what) const {
  if (controller_)
    for (const auto& p : controller_->parameters)
      if (p.nameHash() == hash && p.type == type) {
        // A parameter added to the controller after it was set starts at its default.
        auto it = values_.find(hash);
        // This inserts from a const method, which is why values_ is mutable.
        if (it == values_.end()) it = values_.emplace(hash, DefaultOf(p)).first;
        return &it->second;
      }
  engine().log().Write(LogType::Warning,
                       fmt::format("Animator on '{}': {}: no {} parameter of hash {}",
                                   gameObject().name(), what, TypeName(type), hash));
  return nullptr;
}

Animator::Value* Animator::Slot(int32_t hash, AnimatorControllerParameterType type,
                                const char* what) {
  // std::as_const selects the const overload; without it this method would call itself forever.
  // Casting the const away is allowed because values_ is mutable.
  return const_cast<Value*>(std::as_const(*this).Slot(hash, type, what));
}

void Animator::SetFloat(int32_t hash, float value) {
  if (Value* v = Slot(hash, AnimatorControllerParameterType::Float, "SetFloat")) *v = value;
}
void Animator::SetInteger(int32_t hash, int value) {
  if (Value* v = Slot(hash, AnimatorControllerParameterType::Int, "SetInteger")) *v = value;
}
void Animator::SetBool(int32_t hash, bool value) {
  if (Value* v = Slot(hash, AnimatorControllerParameterType::Bool, "SetBool")) *v = value;
}
void Animator::SetTrigger(int32_t hash) {
  // The trigger stays set until ResetTrigger or SetController clears it; Update does not reset it
  // itself.
  if (Value* v = Slot(hash, AnimatorControllerParameterType::Trigger, "SetTrigger")) *v = true;
}
void Animator::ResetTrigger(int32_t hash) {
  if (Value* v = Slot(hash, AnimatorControllerParameterType::Trigger, "ResetTrigger")) *v = false;
}
float Animator::GetFloat(int32_t hash) const {
  const Value* v = Slot(hash, AnimatorControllerParameterType::Float, "GetFloat");
  return v ? std::get<float>(*v) : 0.0f;
}
int Animator::GetInteger(int32_t hash) const {
  const Value* v = Slot(hash, AnimatorControllerParameterType::Int, "GetInteger");
  return v ? std::get<int>(*v) : 0;
}
bool Animator::GetBool(int32_t hash) const {
  // Triggers are looked for first, since asking Slot for a Bool would log a warning for them. The
  // loop has just matched this hash and type, so Slot finds the same parameter and its result is
  // not null.
  if (controller_)
    for (const auto& p : controller_->parameters)
      if (p.nameHash() == hash && p.type == AnimatorControllerParameterType::Trigger)
        return std::get<bool>(*Slot(hash, p.type, "GetBool"));
  const Value* v = Slot(hash, AnimatorControllerParameterType::Bool, "GetBool");
  return v ? std::get<bool>(*v) : false;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  Play(StringToHash(stateName), normalizedTime);
}

void Animator::Play(int32_t stateNameHash, float normalizedTime) {
  if (controller_)
    for (const auto& clip : controller_->animationClips)
      if (clip && NameHash(clip->name()) == stateNameHash) {
        playing_ = clip;
        // The normalized time is a fraction of the clip: 0.25 of a 2 second clip starts at 0.5
        // seconds, and 1.5 is clamped to its end.
        time_ = clip->length * std::clamp(normalizedTime, 0.0f, 1.0f);
        // Tells the next Update that this is the first step of the state, and tells an Update
        // already under way that Play was called during it.
        fromStart_ = true;
        return;
      }
  // A miss leaves the current clip and its time as they were.
  engine().log().Write(LogType::Warning, fmt::format("Animator on '{}': no state of hash {}",
                                                     gameObject().name(), stateNameHash));
}

void Animator::Start() {
  // A state played before Start is kept; the default one is only for when nothing is playing.
  if (!playing_ && controller_ && !controller_->animationClips.empty() &&
      controller_->animationClips.front())
    Play(StringToHash(controller_->animationClips.front()->name()));
}

void Animator::Update() {
  if (!playing_) return;
  std::shared_ptr<AnimationClip> clip = playing_;  // a receiver may play another state
  float time = time_;
  bool fromStart = fromStart_;
  // Cleared before Advance, so that finding it set afterwards means a receiver called Play.
  fromStart_ = false;
  // A state that has ended holds its last pose, so whether the clip goes on does not matter.
  ClipPlayback::Advance(gameObject(), *clip, time,
                        static_cast<float>(engine().clock().deltaTime()) * speed, fromStart,
                        engine().log());
  // Comparing clips alone would miss a receiver that replays the same clip, and the line below
  // would then overwrite its new starting time.
  if (playing_ != clip || fromStart_) return;
  time_ = time;
}

}  // namespace engine
