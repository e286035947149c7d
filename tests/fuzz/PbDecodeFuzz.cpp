// "pb" decoding (scripting/pb) of a message from the game server, through a Lua state as the
// scripts call it, with a small schema of every field kind: scalars, strings, bytes, open and
// closed enums, nested and recursive messages, repeated and packed fields, maps, a oneof and a
// required field. Input: a byte choosing the type, then the bytes. pb.decode never raises; a
// table it gives encodes, and the encoding decodes again.

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>

#include <lua.hpp>

#include "scripting/pb/PbModule.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kGameFile = R"pb(
  name: "game.proto"
  package: "game"
  syntax: "proto3"
  enum_type {
    name: "Color"
    value { name: "RED" number: 0 }
    value { name: "GREEN" number: 1 }
  }
  message_type {
    name: "Node"
    field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
    field { name: "id" number: 2 label: LABEL_OPTIONAL type: TYPE_INT64 }
    field { name: "big" number: 3 label: LABEL_OPTIONAL type: TYPE_UINT64 }
    field { name: "delta" number: 4 label: LABEL_OPTIONAL type: TYPE_SINT32 }
    field { name: "stamp" number: 5 label: LABEL_OPTIONAL type: TYPE_FIXED64 }
    field { name: "ratio" number: 6 label: LABEL_OPTIONAL type: TYPE_DOUBLE }
    field { name: "scale" number: 7 label: LABEL_OPTIONAL type: TYPE_FLOAT }
    field { name: "flag" number: 8 label: LABEL_OPTIONAL type: TYPE_BOOL }
    field { name: "blob" number: 9 label: LABEL_OPTIONAL type: TYPE_BYTES }
    field {
      name: "color"
      number: 10
      label: LABEL_OPTIONAL
      type: TYPE_ENUM
      type_name: ".game.Color"
    }
    field { name: "scores" number: 11 label: LABEL_REPEATED type: TYPE_INT32 }
    field {
      name: "children"
      number: 12
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".game.Node"
    }
    field {
      name: "counts"
      number: 13
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".game.Node.CountsEntry"
    }
    field {
      name: "byId"
      number: 14
      label: LABEL_REPEATED
      type: TYPE_MESSAGE
      type_name: ".game.Node.ByIdEntry"
    }
    field { name: "text" number: 15 label: LABEL_OPTIONAL type: TYPE_STRING oneof_index: 0 }
    field {
      name: "other"
      number: 16
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".game.Node"
      oneof_index: 0
    }
    field {
      name: "colors"
      number: 17
      label: LABEL_REPEATED
      type: TYPE_ENUM
      type_name: ".game.Color"
    }
    field { name: "weights" number: 18 label: LABEL_REPEATED type: TYPE_SFIXED32 }
    nested_type {
      name: "CountsEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
      options { map_entry: true }
    }
    nested_type {
      name: "ByIdEntry"
      field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_INT64 }
      field {
        name: "value"
        number: 2
        label: LABEL_OPTIONAL
        type: TYPE_MESSAGE
        type_name: ".game.Node"
      }
      options { map_entry: true }
    }
    oneof_decl { name: "pick" }
  }
)pb";

// proto2: required fields, explicit presence and closed enums.
constexpr const char* kLegacyFile = R"pb(
  name: "legacy.proto"
  package: "legacy"
  dependency: "game.proto"
  enum_type {
    name: "Level"
    value { name: "LOW" number: 1 }
    value { name: "HIGH" number: 2 }
  }
  message_type {
    name: "Ticket"
    field { name: "code" number: 1 label: LABEL_REQUIRED type: TYPE_STRING }
    field {
      name: "level"
      number: 2
      label: LABEL_OPTIONAL
      type: TYPE_ENUM
      type_name: ".legacy.Level"
    }
    field {
      name: "history"
      number: 3
      label: LABEL_REPEATED
      type: TYPE_ENUM
      type_name: ".legacy.Level"
    }
    field {
      name: "node"
      number: 4
      label: LABEL_OPTIONAL
      type: TYPE_MESSAGE
      type_name: ".game.Node"
    }
    field { name: "count" number: 5 label: LABEL_OPTIONAL type: TYPE_INT32 }
  }
)pb";

const char* const kTypes[] = {"game.Node", "legacy.Ticket"};

// Called with the module, the type and the bytes; raises when the module breaks its word.
constexpr const char* kCheck = R"lua(
  local pb, name, bytes = ...
  local decoded, err = pb.decode(name, bytes)
  if decoded == nil then
    assert(type(err) == "string", "pb.decode failed without a message")
    return
  end
  local ok, encoded = pcall(pb.encode, name, decoded)
  assert(ok, "a decoded table does not encode: " .. tostring(encoded))
  local again, err2 = pb.decode(name, encoded)
  assert(again ~= nil, "an encoded table does not decode: " .. tostring(err2))
)lua";

std::string SchemaBytes() {
  google::protobuf::FileDescriptorSet set;
  for (const char* file : {kGameFile, kLegacyFile})
    fuzz::Check(google::protobuf::TextFormat::ParseFromString(file, set.add_file()),
                "the schema does not parse");
  return set.SerializeAsString();
}

// One state for the whole run, as the shell keeps one: the module, the schema loaded, and the
// check compiled.
class Script {
 public:
  Script() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    luaopen_pb(L_);
    module_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    std::string schema = SchemaBytes();
    lua_rawgeti(L_, LUA_REGISTRYINDEX, module_);
    lua_getfield(L_, -1, "load");
    lua_pushlstring(L_, schema.data(), schema.size());
    fuzz::Check(lua_pcall(L_, 1, 1, 0) == 0 && lua_toboolean(L_, -1), "the schema does not load");
    lua_settop(L_, 0);
    fuzz::Check(luaL_loadstring(L_, kCheck) == 0, "the check does not compile");
    check_ = luaL_ref(L_, LUA_REGISTRYINDEX);
  }
  ~Script() { lua_close(L_); }

  void Run(const char* type, std::string_view bytes) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, check_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, module_);
    lua_pushstring(L_, type);
    lua_pushlstring(L_, bytes.data(), bytes.size());
    if (lua_pcall(L_, 3, 0, 0) != 0) fuzz::Fail(lua_tostring(L_, -1));
    fuzz::Check(lua_gettop(L_) == 0, "the stack is not balanced after a decode");
  }

 private:
  lua_State* L_;
  int module_ = LUA_NOREF;
  int check_ = LUA_NOREF;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Script script;
  fuzz::InputReader input(data, size);
  script.Run(kTypes[input.Byte() % std::size(kTypes)], input.Rest());
  return 0;
}
