#pragma once

#include <memory>

#include "assets/ResourceManager.h"
#include "core/Manager.h"
#include "engine/core/Ref.h"
#include "engine/di/Injector.h"

// Opens the shell's own panels on "OpenPanel".
class UIManager : public Manager {
 public:
  engine::Ref<Norvane::ResourceManager> resManager;
  std::weak_ptr<engine::Injector> binder;
  void inject(const engine::Injector& in) {
    in.Fill(resManager);
    if (auto* self = in.Get<engine::Injector>()) binder = self->weak_from_this();
  }
};
