#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/scene/SceneObject.h"

// A callback taking one object: the panels' onLoaded and the message box's buttons.
using ObjectCallback = std::function<void(const engine::Variant&)>;

// The request record for opening one of the shell's own panels. Shared between the
// requester and the controller that shows it.
class PanelData {
 public:
  std::string panelPath;
  engine::Variant data;
  engine::Ref<engine::SceneObject> panel;
  bool isAsync = false;
  ObjectCallback onLoaded;
  engine::Variant onLoadedPara;
};

// A callback carried as an object (the message box's payload); null stays null.
inline engine::Variant WrapCallback(ObjectCallback callback) {
  if (!callback) return {};
  return engine::HostObject::Of(std::make_shared<ObjectCallback>(std::move(callback)));
}

// The callback carried by `value`; empty for null or for anything else.
inline ObjectCallback UnwrapCallback(const engine::Variant& value) {
  auto callback = value.AsHostOf<ObjectCallback>();
  return callback ? *callback : ObjectCallback();
}
