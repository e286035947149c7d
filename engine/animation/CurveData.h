#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationCurve.h"
#include "engine/bundle/DataAsset.h"

namespace engine {

// Shared asset: a data asset carrying one animation curve for the scripts. The curve is
// shared with whoever reads it, so a script that changes data.cure changes the asset's.
// Bundles carry it as a data asset of type "CurveData":
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1},
//             {"time": 1, "value": 1, "inTangent": 1, "outTangent": 0}],
//    "preWrapMode": 0, "postWrapMode": 1}
// A key needs "time" and "value"; its tangents default to 0. Keys may come in any order; of
// keys at one time the first listed stays. Without "keys" the curve is empty. The wrap modes
// are CurveWrapMode's numbers (0 clamp, 1 loop, 2 ping-pong) and default to clamp. Numbers
// must be finite and fit a float (JSON cannot write the infinite tangent of a step key).
class CurveData : public DataAsset {
 public:
  static constexpr const char* kTypeName = "CurveData";
  static constexpr size_t kMaxKeys = 65536;

  // An empty curve, as scripts make one.
  CurveData();
  // Throws std::invalid_argument naming the first fault when `data` is not of that shape.
  CurveData(std::string name, nlohmann::json data);

  std::shared_ptr<AnimationCurve> cure = std::make_shared<AnimationCurve>();
};

}  // namespace engine
