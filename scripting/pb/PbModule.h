#pragma once

#include <lua.hpp>

// Opens the "pb" module: leaves its table on the stack. Each call makes a module with its own
// set of loaded types; the caller stores it in package.loaded.
//   pb.load(bytes) / pb.loadfile(path)  add a serialized FileDescriptorSet -> true | nil, err
//   pb.encode(type, table)              -> bytes; raises "pb.encode: Type.field.path: ..."
//   pb.decode(type, bytes)              -> table | nil, err (never raises on bad bytes)
//   pb.clear()                          drops every loaded type
//   pb.type(name)                       -> short name, full name, "message" | "enum"; or nil
//   pb.fields(name)                     -> { {name=, number=, type=, label=}, ... }; or nil
//   pb.enum(enum, nameOrNumber)         -> number for a name, name for a number; or nil
// Decoded tables hold only the fields that are set: proto3 fields without presence that hold
// their default value (0, "", false, the first enum value) are absent, as on the wire.
extern "C" int luaopen_pb(lua_State* L);
