#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

// One entry of a bind list, filled in the scene: an object (a scene object, a component)
// or a list of them, put into a script table under `name`. Held weakly: an object
// destroyed since reads as empty.
struct BindItem {
  std::string name;
  engine::Ref<engine::Object> obj;
  std::vector<engine::Ref<engine::Object>> objArr;
};
