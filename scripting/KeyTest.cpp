/*
 * Polls four keys and sends their changes to Lua, found by comparing the live state with the flags
 * left by earlier calls.
 */
#include "scripting/KeyTest.h"

#include "core/ServiceContext.h"
#include "engine/Engine.h"
#include "engine/core/KeyCode.h"
#include "scripting/LuaManager.h"

using Norvane::LuaManager;

namespace {

struct Key {
  engine::KeyCode code;
  // A pointer to member lets one loop read and write the separate public flags.
  bool KeyTest::*flag;
  int down, up;
};

constexpr Key kKeys[] = {{engine::KeyCode::A, &KeyTest::isADown, 1, 2},
                         {engine::KeyCode::D, &KeyTest::isDDown, 3, 4},
                         {engine::KeyCode::W, &KeyTest::isWDown, 5, 6},
                         {engine::KeyCode::S, &KeyTest::isSDown, 7, 8}};

}  // namespace

void KeyTest::Start() { luaManager = engine::Ref<LuaManager>(GetComponent2<LuaManager>()); }

void KeyTest::Update() {
  if (!luaManager) luaManager = engine::Ref<LuaManager>(GetComponent2<LuaManager>());
  LuaManager* host = luaManager.get();
  if (host == nullptr) return warning_.Warn(*this, "KeyTest", "no Lua host yet");
  const engine::Input& input = engine().input();
  for (const Key& key : kKeys) {
    bool held = input.GetKey(engine::ToInt(key.code));
    if (held == this->*key.flag) continue;
    host->CallFunctionArgNoReture("Game.OnKeyPress", held ? key.down : key.up);
    this->*key.flag = held;
    // If A and W go down in the same frame, 1 is sent now and 5 on the next, provided W is still
    // held then.
    return;
  }
}
