/*
 * Gives bundle references back to the ResourceManager, either directly or through a first-in,
 * first-out queue that a repeating timer drains. UnloadAsset starts the timer when none is
 * recorded, and OnDelayTimer removes it once the queue is empty.
 */
#include "assets/UIResMonitor.h"

#include "assets/ResourceManager.h"
#include "core/AppConst.h"
#include "core/TimerManager.h"
#include "core/Util.h"
#include "engine/Engine.h"

namespace Norvane {

std::deque<UnLoadAssetInfo> UIResMonitor::allWaitUnloads;
uint32_t UIResMonitor::theTimerID = 0;

namespace {

constexpr int32_t kTimerPeriodMs = 500;

double RealTime() {
  engine::Engine* e = Util::engine();
  return e ? e->clock().RealTime() : 0.0;
}

void Release(const std::string& fullName) {
  if (ResourceManager* manager = ResourceManager::GetIns()) manager->UnLoadAsset2(fullName, true);
}

}  // namespace

void UIResMonitor::UnloadAsset() {
  if (AppConst::UnloadAssetDelayTime == 0) {
    Release(assetBundleName);
    return;
  }
  if (theTimerID == 0)
    theTimerID = TimerManager::AddTimerPre2(kTimerPeriodMs, kTimerPeriodMs, &OnDelayTimer);
  allWaitUnloads.push_back({assetBundleName, static_cast<float>(RealTime())});
}

void UIResMonitor::OnDelayTimer(const engine::Variant&) {
  while (!allWaitUnloads.empty()) {
    const double waited = RealTime() - allWaitUnloads.front().time;
    // Entries are appended as they come, so the oldest is in front and the first one not yet due
    // ends the pass. With a delay of 5, one queued at 10 stays at 15 and goes on a later tick.
    if (!(waited > AppConst::UnloadAssetDelayTime)) break;
    // Off the queue before the release, so nothing the release sets off sees it twice.
    std::string name = std::move(allWaitUnloads.front().theAsset);
    allWaitUnloads.pop_front();
    Release(name);
  }
  if (allWaitUnloads.empty() && theTimerID != 0) {
    TimerManager::RemoveTimer(theTimerID);
    // Zero stands for no timer, which lets the next queued release start a new one.
    theTimerID = 0;
  }
}

void UIResMonitor::ResetForTests() {
  allWaitUnloads.clear();
  theTimerID = 0;
}

}  // namespace Norvane
