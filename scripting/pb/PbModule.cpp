/*
 * Lua module that loads protobuf schemas at run time and converts between Lua tables and encoded
 * messages. luaopen_pb builds one PbSchema in a userdata and binds it to each function, so the
 * types added by load are the ones encode, decode and the queries look up. Encoding fills a
 * message from the table and serialises it; decoding parses and checks the bytes before it builds
 * a table. Bad data makes load, loadfile and decode return nil and a message, while the other
 * functions raise a Lua error through Guarded.
 */
#include "scripting/pb/PbModule.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/stubs/logging.h>

#include "scripting/pb/PbSchema.h"
#include "scripting/pb/internal/Nesting.h"
#include "scripting/pb/internal/TableDecoder.h"
#include "scripting/pb/internal/TableEncoder.h"

namespace scripting::pb {
namespace {

namespace gp = google::protobuf;

// The schema is constructed in place in memory from Lua, so a member with stricter alignment has
// to stop the build here.
static_assert(alignof(PbSchema) <= 8, "Lua userdata is 8-byte aligned");

// Valid only in closures made by luaopen_pb, which sets upvalue 1. CollectSchema is a plain
// function and takes the userdata as its argument.
PbSchema& SchemaOf(lua_State* L) {
  return *static_cast<PbSchema*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// Runs as __gc. Lua owns and frees the memory, so only the destructor is called.
int CollectSchema(lua_State* L) {
  static_cast<PbSchema*>(lua_touserdata(L, 1))->~PbSchema();
  return 0;
}

// Runs `body`, which may throw. The message is copied onto the Lua stack and raised only after
// the C++ scope has closed, so no C++ frame is unwound by a Lua error of ours.
template <typename Body>
int Guarded(lua_State* L, const char* where, Body&& body) {
  bool failed = false;
  int results = 0;
  try {
    results = body();
  } catch (const EncodeError& e) {
    // An EncodeError already carries its prefix, as the throws in Encode show, so none is added
    // here.
    lua_pushstring(L, e.what());
    failed = true;
  } catch (const std::exception& e) {
    lua_pushfstring(L, "%s: %s", where, e.what());
    failed = true;
  }
  if (failed) return lua_error(L);
  return results;
}

// Follows the Lua custom of nil plus message, for example nil and "pb.load: string expected, got
// number".
int PushFailure(lua_State* L, const char* where, const std::string& error) {
  lua_pushnil(L);
  lua_pushfstring(L, "%s: %s", where, error.c_str());
  return 2;
}

int PushLoadResult(lua_State* L, PbSchema& schema, const char* where, std::string_view bytes) {
  std::string error;
  if (!schema.Load(bytes, error)) return PushFailure(L, where, error);
  lua_pushboolean(L, 1);
  return 1;
}

// Tests the type itself because luaL_checkstring would accept a number and would raise an error
// where callers expect nil and a message.
int Load(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    return PushFailure(L, "pb.load", std::string("string expected, got ") + luaL_typename(L, 1));
  }
  size_t length = 0;
  // Encoded schemas can hold zero bytes, so the length comes from Lua. The string stays on the
  // stack, which keeps the view valid during the load.
  const char* bytes = lua_tolstring(L, 1, &length);
  return PushLoadResult(L, SchemaOf(L), "pb.load", {bytes, length});
}

int LoadFile(lua_State* L) {
  // A wrong argument jumps out with a Lua error, so this stands before the stream and the string,
  // whose destructors the jump would skip.
  const char* path = luaL_checkstring(L, 1);
  std::ifstream file(path, std::ios::binary);
  // A file that did not open yields no characters, so the check can wait until after the read.
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file.is_open() || file.bad()) {
    return PushFailure(L, "pb.loadfile", std::string("cannot read '") + path + "'");
  }
  return PushLoadResult(L, SchemaOf(L), "pb.loadfile", bytes);
}

int Encode(lua_State* L) {
  PbSchema& schema = SchemaOf(L);
  const char* name = luaL_checkstring(L, 1);
  return Guarded(L, "pb.encode", [&] {
    const gp::Descriptor* type = schema.FindMessage(name);
    if (type == nullptr) throw EncodeError(std::string("pb.encode: unknown type '") + name + "'");
    std::unique_ptr<gp::Message> message = schema.NewMessage(type);
    TableEncoder(L).Encode(2, *message);
    // The partial serialiser does not check required fields, so this test is what stops an
    // incomplete message.
    if (!message->IsInitialized()) {
      throw EncodeError("pb.encode: " + type->name() +
                        ": missing required fields: " + message->InitializationErrorString());
    }
    std::string bytes;
    if (!message->SerializePartialToString(&bytes)) {
      throw EncodeError("pb.encode: " + type->name() + ": message too large");
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
  });
}

// Decodes argument 2 as the type named by argument 1 and pushes the table, or sets `error`.
bool DecodeArguments(lua_State* L, PbSchema& schema, std::string& error) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    error = std::string("type name expected, got ") + luaL_typename(L, 1);
    return false;
  }
  if (lua_type(L, 2) != LUA_TSTRING) {
    error = std::string("string expected, got ") + luaL_typename(L, 2);
    return false;
  }
  const char* name = lua_tostring(L, 1);
  size_t length = 0;
  const char* bytes = lua_tolstring(L, 2, &length);
  const gp::Descriptor* type = schema.FindMessage(name);
  if (type == nullptr) {
    error = std::string("unknown type '") + name + "'";
    return false;
  }
  std::unique_ptr<gp::Message> message = schema.NewMessage(type);
  bool parsed = false;
  // CodedInputStream takes its size as an int. A longer string skips the parser, leaves parsed
  // false and is reported as a failure below.
  if (length <= INT_MAX) {
    gp::LogSilencer quiet;  // the parser logs bad UTF-8; the caller gets it as an error
    gp::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes), static_cast<int>(length));
    // The parser counts map entries and groups as levels too; the decoder checks the limit.
    in.SetRecursionLimit(2 * kMaxNesting);
    // The merge alone also succeeds when it stops at a stray end-group tag; ConsumedEntireMessage
    // turns that case into a failure.
    parsed = message->MergePartialFromCodedStream(&in) && in.ConsumedEntireMessage();
  }
  if (!parsed) {
    // The parser gives no reason for failing, so the bytes are examined again to tell excessive
    // nesting from damaged data.
    bool tooDeep = NestsTooDeep(type, {bytes, length});
    error = type->full_name() + ": " + (tooDeep ? NestingError() : "malformed bytes");
    return false;
  }
  if (!message->IsInitialized()) {
    error =
        type->full_name() + ": missing required fields: " + message->InitializationErrorString();
    return false;
  }
  // The table is built only after all checks have passed; if Push throws, Decode restores the
  // stack.
  TableDecoder(L).Push(*message);
  return true;
}

int Decode(lua_State* L) {
  const int top = lua_gettop(L);
  std::string error;
  try {
    if (DecodeArguments(L, SchemaOf(L), error)) return 1;
  } catch (const std::exception& e) {
    error = e.what();
  }
  lua_settop(L, top);  // drop a half-built table
  return PushFailure(L, "pb.decode", error);
}

// The schema is shared, so this affects every function of the module. Encode and Decode destroy
// their messages before returning, so none is left pointing at dropped types.
int Clear(lua_State* L) {
  return Guarded(L, "pb.clear", [&] {
    SchemaOf(L).Clear();
    return 0;
  });
}

void PushText(lua_State* L, const std::string& text) {
  lua_pushlstring(L, text.data(), text.size());
}

// Returns the short name, the full name and the kind: a message game.Player gives "Player",
// "game.Player" and "message". An unknown name gives a single nil.
int Type(lua_State* L) {
  PbSchema& schema = SchemaOf(L);
  const char* name = luaL_checkstring(L, 1);
  return Guarded(L, "pb.type", [&] {
    if (const gp::Descriptor* message = schema.FindMessage(name)) {
      PushText(L, message->name());
      PushText(L, message->full_name());
      lua_pushliteral(L, "message");
      return 3;
    }
    if (const gp::EnumDescriptor* type = schema.FindEnum(name)) {
      PushText(L, type->name());
      PushText(L, type->full_name());
      lua_pushliteral(L, "enum");
      return 3;
    }
    lua_pushnil(L);
    return 1;
  });
}

// A field's type: the scalar's name, or the full name of its message or enum type.
std::string FieldTypeName(const gp::FieldDescriptor* field) {
  // Both type pointers are null for scalars, so an int32 field falls through to the last line and
  // gives "int32".
  if (field->message_type() != nullptr) return field->message_type()->full_name();
  if (field->enum_type() != nullptr) return field->enum_type()->full_name();
  return gp::FieldDescriptor::TypeName(field->type());
}

// Whatever is neither required nor repeated counts as optional, which includes plain proto3 fields
// and members of a oneof.
const char* LabelName(const gp::FieldDescriptor* field) {
  if (field->is_required()) return "required";
  return field->is_repeated() ? "repeated" : "optional";
}

int Fields(lua_State* L) {
  PbSchema& schema = SchemaOf(L);
  const char* name = luaL_checkstring(L, 1);
  return Guarded(L, "pb.fields", [&] {
    const gp::Descriptor* message = schema.FindMessage(name);
    if (message == nullptr) {
      lua_pushnil(L);
      return 1;
    }
    lua_createtable(L, message->field_count(), 0);
    for (int i = 0; i < message->field_count(); ++i) {
      const gp::FieldDescriptor* field = message->field(i);
      lua_createtable(L, 0, 4);
      PushText(L, field->name());
      lua_setfield(L, -2, "name");
      lua_pushnumber(L, field->number());
      lua_setfield(L, -2, "number");
      PushText(L, FieldTypeName(field));
      lua_setfield(L, -2, "type");
      lua_pushstring(L, LabelName(field));
      lua_setfield(L, -2, "label");
      // Protobuf counts fields from 0 and Lua arrays from 1, so field(0) becomes entry 1. The call
      // also pops the entry, leaving the outer table on top for the next round.
      lua_rawseti(L, -2, i + 1);
    }
    return 1;
  });
}

// Works both ways: a value's name gives its number and a number gives its name. An unknown type or
// value gives nil.
int Enum(lua_State* L) {
  PbSchema& schema = SchemaOf(L);
  const char* name = luaL_checkstring(L, 1);
  return Guarded(L, "pb.enum", [&] {
    const gp::EnumDescriptor* type = schema.FindEnum(name);
    const gp::EnumValueDescriptor* value = nullptr;
    // The actual Lua type decides, so the string "1" is looked up as a name and not as the number
    // 1.
    if (type != nullptr && lua_type(L, 2) == LUA_TSTRING) {
      value = type->FindValueByName(lua_tostring(L, 2));
      if (value != nullptr) {
        lua_pushnumber(L, value->number());
        return 1;
      }
    } else if (type != nullptr && lua_type(L, 2) == LUA_TNUMBER) {
      const lua_Number number = lua_tonumber(L, 2);
      // Casting a number outside int's range is undefined, so it is tested first. 1.5 fails
      // because its floor is 1, and NaN fails because it never equals itself.
      if (std::floor(number) == number && number >= INT_MIN && number <= INT_MAX) {
        value = type->FindValueByNumber(static_cast<int>(number));
      }
      if (value != nullptr) {
        PushText(L, value->name());
        return 1;
      }
    }
    lua_pushnil(L);
    return 1;
  });
}

constexpr luaL_Reg kFunctions[] = {
    {"load", Load},   {"loadfile", LoadFile}, {"encode", Encode}, {"decode", Decode},
    {"clear", Clear}, {"type", Type},         {"fields", Fields}, {"enum", Enum},
};

}  // namespace
}  // namespace scripting::pb

extern "C" int luaopen_pb(lua_State* L) {
  using scripting::pb::PbSchema;
  void* memory = lua_newuserdata(L, sizeof(PbSchema));
  // The metatable exists before the schema does, so nothing can fail between the two.
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, scripting::pb::CollectSchema);
  lua_setfield(L, -2, "__gc");
  bool failed = false;
  try {
    new (memory) PbSchema();
  } catch (const std::exception& e) {
    lua_pushfstring(L, "pb: %s", e.what());
    failed = true;
  }
  if (failed) return lua_error(L);
  // Attached only once the constructor has succeeded; otherwise the collector could run the
  // destructor on a schema that was never built.
  lua_setmetatable(L, -2);

  lua_createtable(L, 0, static_cast<int>(std::size(scripting::pb::kFunctions)));
  for (const luaL_Reg& function : scripting::pb::kFunctions) {
    // The userdata lies just below the module table. Its copy becomes the closure's upvalue, so
    // the schema lives as long as any of these functions can be reached.
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, function.func, 1);
    lua_setfield(L, -2, function.name);
  }
  // Takes the userdata out from under the table, leaving the table as the single result.
  lua_remove(L, -2);
  return 1;
}
