#pragma once

// The Lua binding layer: the state, class registration, handles to script values,
// value conversion, the error boundary and the script loader. Every subsystem
// exports its classes and holds script functions through it.
//
// Adding a class, in a binding file beside it (net/wrap_ByteBuffer.cpp):
//
//   void RegisterByteBuffer(binding::State& state) {
//     binding::Class<ByteBuffer>(state, "Norvane", "ByteBuffer")
//         .Constructor<>()
//         .New([](const std::string& bytes) { return std::make_shared<ByteBuffer>(bytes); })
//         .Method("WriteInt", &ByteBuffer::WriteInt)
//         .Method("ReadBytes", [](ByteBuffer& b) { return b.ReadBytes(); },       // two forms,
//                 [](ByteBuffer& b, int n) { return b.ReadBytes(n); })             // by arity
//         .Var("Length", &ByteBuffer::Length)                                      // read-only
//         .Var("Position", &ByteBuffer::Position, &ByteBuffer::SetPosition)
//         .Const("MaxSize", 65536);
//   }
//
// Engine classes name their registered base: Class<Manager>(...).Base<engine::Component>().
// Engine objects cross as T*, T& or engine::Ref<T> (held weakly: a destroyed one
// raises "X used after destroy"), shared ones as std::shared_ptr<T>. A form fits when
// the count and the types of the arguments match, an object (self included) of its
// class or a subclass; no form fitting raises "invalid arguments to method:
// Norvane.ByteBuffer.ReadBytes". Integer parameters take numbers truncated toward zero
// and refuse NaN and anything outside their type (Value.h), so declare each with its
// integer type, never as a double cast by hand.
// C++ exceptions thrown by bound functions reach the script as script errors.
//
// A hand-written binding function uses the same boundary and checks:
//
//   int wrap_Name(lua_State* L) {
//     return binding::Protect(L, [](lua_State* L) {
//       engine::SceneObject* o = binding::Check<engine::SceneObject>(L, 1);
//       binding::PushValue(L, o->name());
//       return 1;
//     });
//   }
//
// Calling into scripts: State::CallFunction("Game.Init", args), a held LuaFunction's
// Call(...), or a bridge from MakeCallback<void(const engine::Variant&)>(function);
// each throws ScriptError (message and traceback) when the script fails.

#include "scripting/binding/Boundary.h"
#include "scripting/binding/Callback.h"
#include "scripting/binding/Class.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaTable.h"
#include "scripting/binding/ScriptError.h"
#include "scripting/binding/ScriptLoader.h"
#include "scripting/binding/StackGuard.h"
#include "scripting/binding/State.h"
#include "scripting/binding/Userdata.h"
#include "scripting/binding/Value.h"
