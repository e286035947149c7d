#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "scripting/BindItem.h"
#include "scripting/binding/LuaTable.h"

// Engine-owned: a group of bound objects under a prefix word. At creation it puts its
// entries into the global script table that `luaFile` names (a dotted name); listed in a
// LuaBehaviour's bind list, it lends them to that component's table as field + "_" + name.
// Its table handle is released at destruction.
class LuaSubItem : public engine::Component {
 public:
  std::vector<BindItem> bindObjs;
  std::string luaFile;
  std::string field;
  binding::LuaTable luatab;

  void Awake() override;
  void OnDestroy() override { luatab.Release(); }

  const binding::LuaTable& GetSubItemArr() const { return luatab; }
};
