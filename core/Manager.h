#pragma once

#include "core/IManager.h"
#include "engine/scene/Component.h"

// Base of the managers: the creation hook runs Init, the destruction hook runs Release.
// Engine-owned, like every component.
class Manager : public engine::Component, public IManager {
 public:
  void Awake() override { Init(); }
  void Init() override {}
  void OnDestroy() override { Release(); }
  void Release() override {}
};
