#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Variant.h"
#include "engine/scene/Component.h"

namespace Norvane {

// A bundle reference waiting for its delayed release (value record).
struct UnLoadAssetInfo {
  std::string theAsset;  // full bundle name
  float time = 0;        // real time since start-up when queued
};

// Engine-owned: holds one bundle reference for what its scene object shows (a copied
// template or an assigned sprite) and gives it back when reused or destroyed, at once or
// AppConst.UnloadAssetDelayTime seconds of real time later. The delayed releases of all
// monitors share one queue, drained by one 500 ms timer. Main thread only.
class UIResMonitor : public engine::Component {
 public:
  std::string assetBundleName;

  void OnDestroy() override { UnloadAsset(); }

  // Gives back the monitored reference, at once or queued.
  void UnloadAsset();

  // The timer's callback: releases the queued references that are due.
  static void OnDelayTimer(const engine::Variant& ignored);

  static size_t WaitingCount() { return allWaitUnloads.size(); }
  static uint32_t TimerId() { return theTimerID; }
  // Drops the queue and forgets the timer (tests only).
  static void ResetForTests();

 private:
  static std::deque<UnLoadAssetInfo> allWaitUnloads;
  static uint32_t theTimerID;
};

}  // namespace Norvane
