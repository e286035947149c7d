#pragma once

#include <vector>

namespace engine {

// One key of a curve: the value at a time, with the slopes in and out of it.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// How a curve goes on before its first key and after its last.
enum class CurveWrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

// A value over time: cubic Hermite segments between keys kept in time order. An infinite
// tangent makes a step (the segment holds its first key's value). A curve without keys
// is 0 everywhere, one with a single key that key's value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1), and a constant between two times.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  const std::vector<Keyframe>& keys() const { return keys_; }
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  // The index of the new key; -1 when a key already sits at that time.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
  // Indexes out of range do nothing.
  void RemoveKey(int index);

  float Evaluate(float time) const;

  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
