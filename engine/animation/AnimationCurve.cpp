/*
 * Keeps keyframes at finite, strictly rising times and reads a value between them. SetKeys and
 * AddKey both keep that order, which the binary search in Evaluate and the division in Hermite
 * rest on. Evaluate folds a time outside the keys back into their range with Wrap, then blends the
 * two keys around it with Hermite.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero, so the slope is 0 there, and SetKeys then keeps only the
  // first key.
  float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // A NaN time would break the ordering that the sort needs, and an infinite one would give a
  // segment no usable length.
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time); });
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  // The sort is stable, so among keys at one time the first one given survives.
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  keys_ = std::move(keys);
}

int AnimationCurve::AddKey(Keyframe key) {
  if (!std::isfinite(key.time)) return -1;
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  auto index = at - keys_.begin();
  keys_.insert(at, key);
  return static_cast<int>(index);
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

namespace {

float Wrap(float time, float start, float end, CurveWrapMode mode) {
  float span = end - start;
  if (mode == CurveWrapMode::Clamp || span <= 0) return std::clamp(time, start, end);
  // With keys from 0 to 2, Loop takes -0.5 to 1.5. PingPong works on a doubled span of 4, so time
  // 3 has offset 3, past the span, and is mirrored to 1.
  float offset = std::fmod(time - start, mode == CurveWrapMode::PingPong ? 2 * span : span);
  if (offset < 0) offset += mode == CurveWrapMode::PingPong ? 2 * span : span;
  if (mode == CurveWrapMode::PingPong && offset > span) offset = 2 * span - offset;
  return start + offset;
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  float dt = b.time - a.time;
  // An infinite tangent times a zero weight would give NaN, so a step returns before the blend.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float s = (time - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Tangents are slopes per unit of time, so dt scales them to the segment, where s runs from 0 to
  // 1.
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
         (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  float start = keys_.front().time, end = keys_.back().time;
  if (time < start) time = Wrap(time, start, end, preWrapMode);
  if (time > end) time = Wrap(time, start, end, postWrapMode);
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  // A time exactly on the last key has no key after it, so there is no segment to blend.
  if (next == keys_.end()) return keys_.back().value;
  if (next == keys_.begin()) return keys_.front().value;
  return Hermite(*(next - 1), *next, time);
}

}  // namespace engine
