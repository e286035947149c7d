#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/scene/SceneObject.h"

// The request record for opening one of the shell's own panels.
class PanelData {
 public:
  std::string panelPath;
  engine::Variant data;
  engine::Ref<engine::SceneObject> panel;
  bool isAsync = false;
  std::function<void(const engine::Variant&)> onLoaded;
  engine::Variant onLoadedPara;
};
