#include "scripting/binding/internal/CallFrame.h"

#include <string>
#include <utility>

#include "scripting/binding/ScriptError.h"

namespace binding::internal {

void CallFrame::ThrowError() {
  size_t length = 0;
  const char* text = lua_tolstring(L_, -1, &length);
  std::string message = text ? std::string(text, length) : std::string("unknown script error");
  // Set by the traceback handler; a memory error leaves it empty.
  std::string traceback = std::exchange(core_->lastTraceback, {});
  lua_settop(L_, base_);
  throw ScriptError(std::move(message), std::move(traceback));
}

}  // namespace binding::internal
