#pragma once

struct lua_State;

namespace Norvane {

// Opens the native script modules in their fixed order ("pb", "lpeg", "bit",
// "socket.core"), then "cjson" and "cjson.safe"; every opener's result is also stored
// in package.loaded, so `require` finds the linked module and never a second copy.
// Throws std::runtime_error when an opener fails.
void OpenNativeModules(lua_State* L);

}  // namespace Norvane
