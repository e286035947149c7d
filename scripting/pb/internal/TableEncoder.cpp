/*
 * Fills a protobuf message from a Lua table by walking the table with lua_next. EncodeMessage
 * matches keys to fields, EncodeField chooses between single, repeated and map handling, and
 * StoreValue checks and stores one value, calling EncodeMessage again for nested messages. path_
 * follows the walk: a part is pushed before each descent and popped after it, and a mismatch goes
 * through Fail, which joins the parts and throws. Stack indexes passed down are absolute, because
 * the steps below push more values.
 */
#include "scripting/pb/internal/TableEncoder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/stubs/common.h>

#include "scripting/pb/internal/Nesting.h"

namespace scripting::pb {

namespace gp = google::protobuf;

namespace {

// Stack slots one message level uses: key and value, plus an element or map entry.
constexpr int kSlotsPerLevel = 6;

// Both powers are exact as doubles, while INT64_MAX and UINT64_MAX are not and would round up to
// them. That is why the upper range checks use >= against these.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

std::string NumberText(lua_Number value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.14g", static_cast<double>(value));
  return text;
}

// Accepts the text only if all of it is one number that fits T: "12x" stops before the end, "" and
// " 12" do not start with a digit, and "-1" fails for an unsigned T.
template <typename T>
bool ParseDecimal(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// A path part such as ".name" or "[3]".
std::string PathPart(std::string_view open, std::string_view text, std::string_view close) {
  std::string part;
  part.reserve(open.size() + text.size() + close.size());
  part.append(open).append(text).append(close);
  return part;
}

// Parsers reject a proto3 string that is not UTF-8, so such text is refused before it is stored.
// Fields of type bytes and proto2 strings may hold any bytes.
bool NeedsUtf8(const gp::FieldDescriptor* field) {
  return field->type() == gp::FieldDescriptor::TYPE_STRING &&
         field->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
}

}  // namespace

void TableEncoder::Encode(int index, gp::Message& message) {
  // A relative index would point elsewhere after the first push. With three values on the stack,
  // -1 becomes 3 - 1 + 1 = 3.
  if (index < 0) index = lua_gettop(L_) + index + 1;
  // An Encode that threw leaves its parts behind, as Fail skips the PopPath calls.
  path_.clear();
  PushPath(message.GetDescriptor()->name());
  EncodeMessage(index, message, 0);
}

void TableEncoder::EncodeMessage(int index, gp::Message& message, int depth) {
  ExpectTable(index);
  // Deeper tables are taken for cycles.
  if (depth >= kMaxNesting) Fail(NestingError());
  if (!lua_checkstack(L_, kSlotsPerLevel)) Fail("nesting too deep");
  const gp::Descriptor* type = message.GetDescriptor();
  lua_pushnil(L_);
  while (lua_next(L_, index) != 0) {
    // The type is tested before lua_tolstring, which would turn a number key into a string in
    // place and break the next lua_next. A table such as {5} fails here with "got number".
    if (lua_type(L_, -2) != LUA_TSTRING) {
      Fail(std::string("field name expected, got ") + luaL_typename(L_, -2));
    }
    size_t length = 0;
    const char* name = lua_tolstring(L_, -2, &length);
    PushPath(PathPart(".", {name, length}, ""));
    const gp::FieldDescriptor* field = type->FindFieldByName(std::string(name, length));
    if (field == nullptr) Fail("unknown field");
    EncodeField(lua_gettop(L_), message, field, depth);
    PopPath();
    // Drops the value but keeps the key, from which lua_next continues.
    lua_pop(L_, 1);
  }
}

void TableEncoder::EncodeField(int index, gp::Message& message, const gp::FieldDescriptor* field,
                               int depth) {
  if (field->is_map()) return EncodeMap(index, message, field, depth);
  if (field->is_repeated()) return EncodeRepeated(index, message, field, depth);
  // Table order is unspecified, so two members of a oneof would leave either one set.
  const gp::OneofDescriptor* oneof = field->containing_oneof();
  // A oneof member set to 0 or "" counts as set too, so a second member fails whatever the first
  // one holds.
  if (oneof != nullptr && message.GetReflection()->HasOneof(message, oneof)) {
    Fail("oneof '" + oneof->name() + "' already set");
  }
  StoreValue(index, message, field, depth);
}

void TableEncoder::EncodeRepeated(int index, gp::Message& message, const gp::FieldDescriptor* field,
                                  int depth) {
  ExpectTable(index);
  const size_t length = lua_objlen(L_, index);
  size_t count = 0;
  lua_pushnil(L_);
  while (lua_next(L_, index) != 0) {
    ++count;
    lua_pop(L_, 1);
  }
  // String keys and holes make the two differ: {1, 2, x = 3} has length 2 but 3 entries. If a hole
  // and an extra key cancel out, the missing element is read as nil below and fails its type
  // check. An empty table passes and adds nothing.
  if (count != length) Fail("array expected");
  for (size_t i = 1; i <= length; ++i) {
    lua_rawgeti(L_, index, static_cast<int>(i));
    PushPath(PathPart("[", std::to_string(i), "]"));
    // The list itself is no message level, so depth stays the same; StoreValue raises it for
    // message elements.
    StoreValue(lua_gettop(L_), message, field, depth);
    PopPath();
    lua_pop(L_, 1);
  }
}

void TableEncoder::EncodeMap(int index, gp::Message& message, const gp::FieldDescriptor* field,
                             int depth) {
  ExpectTable(index);
  const gp::Descriptor* entryType = field->message_type();
  const gp::FieldDescriptor* keyField = entryType->map_key();
  const gp::FieldDescriptor* valueField = entryType->map_value();
  lua_pushnil(L_);
  while (lua_next(L_, index) != 0) {
    const int top = lua_gettop(L_);
    // Named before the key is checked, so an error about the key itself also shows which entry it
    // was.
    PushPath(PathPart("[", KeyText(top - 1), "]"));
    // Reflection treats a map as a repeated field of entry messages. Inside the entry, key and
    // value are singular fields, so StoreValue sets them, and the unchanged depth keeps the entry
    // uncounted.
    gp::Message* entry = message.GetReflection()->AddMessage(&message, field);
    StoreValue(top - 1, *entry, keyField, depth);
    StoreValue(top, *entry, valueField, depth);
    PopPath();
    lua_pop(L_, 1);
  }
}

void TableEncoder::StoreValue(int index, gp::Message& message, const gp::FieldDescriptor* field,
                              int depth) {
  const gp::Reflection* r = message.GetReflection();
  // Elements of a repeated field are appended, so they must be stored in order; a singular field
  // is overwritten.
  const bool add = field->is_repeated();
  switch (field->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32: {
      // The bounds are enforced before the cast, so 3000000000 fails as out of range instead of
      // wrapping.
      auto v = static_cast<int32_t>(ReadInt64(index, INT32_MIN, INT32_MAX));
      add ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_INT64: {
      int64_t v = ReadInt64(index, INT64_MIN, INT64_MAX);
      add ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT32: {
      auto v = static_cast<uint32_t>(ReadUInt64(index, UINT32_MAX));
      add ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_UINT64: {
      uint64_t v = ReadUInt64(index, UINT64_MAX);
      add ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_DOUBLE: {
      double v = ReadNumber(index);
      add ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_FLOAT: {
      auto v = static_cast<float>(ReadNumber(index));
      add ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_BOOL: {
      // Lua's truthiness is not applied: 0 or "false" would count as true, so only real booleans
      // pass.
      if (lua_type(L_, index) != LUA_TBOOLEAN) FailType("boolean", index);
      bool v = lua_toboolean(L_, index) != 0;
      add ? r->AddBool(&message, field, v) : r->SetBool(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      std::string_view text = ReadString(index);
      if (NeedsUtf8(field) && !gp::internal::IsStructurallyValidUTF8(text.data(), text.size())) {
        Fail("invalid UTF-8");
      }
      std::string v(text);
      add ? r->AddString(&message, field, std::move(v))
          : r->SetString(&message, field, std::move(v));
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_ENUM: {
      int v = ReadEnum(index, field);
      add ? r->AddEnumValue(&message, field, v) : r->SetEnumValue(&message, field, v);
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE: {
      ExpectTable(index);
      // Creating the child marks the field as present, so an empty table still encodes as an empty
      // message.
      gp::Message* child =
          add ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
      EncodeMessage(index, *child, depth + 1);
      break;
    }
  }
}

// Numbers, and for 64-bit fields also decimal strings, which carry values past 2^53 exactly.
int64_t TableEncoder::ReadInt64(int index, int64_t min, int64_t max) {
  int64_t value = 0;
  // Only the 64-bit callers pass this maximum, so it doubles as the switch for decimal strings.
  const bool wide = max == INT64_MAX;
  if (lua_type(L_, index) == LUA_TNUMBER) {
    const lua_Number number = lua_tonumber(L_, index);
    // NaN differs from itself and fails here. Infinity equals its floor and is caught by the range
    // check after it.
    if (std::floor(number) != number) Fail("integer expected, got " + NumberText(number));
    // Must come before the cast, since converting a double outside the int64_t range is undefined.
    // -2^63 itself fits and passes.
    if (number < -kTwoTo63 || number >= kTwoTo63) Fail("integer out of range");
    value = static_cast<int64_t>(number);
  } else if (wide && lua_type(L_, index) == LUA_TSTRING) {
    std::string_view text = ReadString(index);
    if (!ParseDecimal(text, value)) Fail("integer expected, got '" + std::string(text) + "'");
  } else {
    FailType("number", index);
  }
  // Narrows the result to the caller's range: 2147483648 fits int64_t but is above INT32_MAX and
  // fails for an int32 field.
  if (value < min || value > max) Fail("integer out of range");
  return value;
}

uint64_t TableEncoder::ReadUInt64(int index, uint64_t max) {
  uint64_t value = 0;
  const bool wide = max == UINT64_MAX;
  if (lua_type(L_, index) == LUA_TNUMBER) {
    const lua_Number number = lua_tonumber(L_, index);
    if (std::floor(number) != number) Fail("integer expected, got " + NumberText(number));
    // -1 fails here rather than wrapping to a huge value; 2^64 is the first number too large.
    if (number < 0 || number >= kTwoTo64) Fail("integer out of range");
    value = static_cast<uint64_t>(number);
  } else if (wide && lua_type(L_, index) == LUA_TSTRING) {
    std::string_view text = ReadString(index);
    if (!ParseDecimal(text, value)) Fail("integer expected, got '" + std::string(text) + "'");
  } else {
    FailType("number", index);
  }
  if (value > max) Fail("integer out of range");
  return value;
}

double TableEncoder::ReadNumber(int index) {
  // Numeric strings such as "1.5" are refused, though lua_tonumber would convert them.
  if (lua_type(L_, index) != LUA_TNUMBER) FailType("number", index);
  return lua_tonumber(L_, index);
}

std::string_view TableEncoder::ReadString(int index) {
  // Checked first: converting a number in place would confuse lua_next.
  if (lua_type(L_, index) != LUA_TSTRING) FailType("string", index);
  size_t length = 0;
  const char* text = lua_tolstring(L_, index, &length);
  // The view points into Lua's own string and holds only while that value is on the stack, so
  // callers copy what they keep before popping it.
  return {text, length};
}

int TableEncoder::ReadEnum(int index, const gp::FieldDescriptor* field) {
  if (lua_type(L_, index) == LUA_TSTRING) {
    std::string name(ReadString(index));
    const gp::EnumValueDescriptor* value = field->enum_type()->FindValueByName(name);
    if (value == nullptr) Fail("unknown enum value '" + name + "'");
    return value->number();
  }
  if (lua_type(L_, index) != LUA_TNUMBER) FailType("enum name or number", index);
  // A number needs no matching name in the enum, but has to be whole and fit int32: 2.5 and
  // 2147483648 both fail.
  return static_cast<int>(ReadInt64(index, INT32_MIN, INT32_MAX));
}

void TableEncoder::ExpectTable(int index) {
  if (lua_type(L_, index) != LUA_TTABLE) FailType("table", index);
}

// Formats a number key by hand, because the key is still in use by lua_next and must not be
// converted in place. Keys of other types give their type name.
std::string TableEncoder::KeyText(int index) {
  switch (lua_type(L_, index)) {
    case LUA_TSTRING:
      return std::string(ReadString(index));
    case LUA_TNUMBER:
      return NumberText(lua_tonumber(L_, index));
    case LUA_TBOOLEAN:
      return lua_toboolean(L_, index) ? "true" : "false";
    default:
      return luaL_typename(L_, index);
  }
}

// Parts "Item", ".parts", "[3]" and ".id" give "pb.encode: Item.parts[3].id: ...". It never
// returns, and callers count on that: ReadEnum uses its pointer right after the null check. The
// Lua stack is left as it was at the throw.
void TableEncoder::Fail(const std::string& what) {
  std::string path;
  for (const std::string& part : path_) path += part;
  throw EncodeError("pb.encode: " + path + ": " + what);
}

void TableEncoder::FailType(const char* expected, int index) {
  Fail(std::string(expected) + " expected, got " + luaL_typename(L_, index));
}

}  // namespace scripting::pb
