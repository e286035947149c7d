#pragma once

#include <memory>

#include "engine/animation/AnimationCurve.h"
#include "engine/bundle/DataAsset.h"

// Shared asset: a data asset carrying one animation curve for the scripts. The curve is
// shared with whoever reads it, so a script that changes data.cure changes the asset's.
class CurveData : public engine::DataAsset {
 public:
  CurveData() : engine::DataAsset("CurveData", "CurveData", nullptr) {}

  std::shared_ptr<engine::AnimationCurve> cure = std::make_shared<engine::AnimationCurve>();
};
