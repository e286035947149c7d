#pragma once

namespace binding {
class State;
}

namespace Norvane {

class LuaManager;

// Resumable routines for scripts, stepped by the engine on the Lua host's component:
//   local id = StartRoutine(function(a, b) ... WaitSeconds(1.5) ... end, a, b)
//   StopRoutine(id)
// Waits, inside a routine: WaitFrame(), WaitEndOfFrame(), WaitFixedStep(),
// WaitSeconds(s) (game time) and WaitRealSeconds(s). A routine that raises ends and is
// logged with its traceback; closing the state stops every routine it started.
namespace ScriptRoutines {

void Register(binding::State& state, LuaManager& host);

}  // namespace ScriptRoutines

}  // namespace Norvane
