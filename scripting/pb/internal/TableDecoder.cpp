/*
 * Builds Lua tables from a parsed message by walking it with reflection. PushMessage makes a table
 * and fills it through PushField, which picks the shape (single value, array or map) and gets its
 * values from PushValue; that goes back to PushMessage for nested messages. These helpers each
 * leave one new value on top of the Lua stack for their caller to store, while PushUnknownEnums
 * adds to the table already there. depth_ counts the open levels, and top_ names the outermost
 * type in the nesting error.
 */
#include "scripting/pb/internal/TableDecoder.h"

#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include "scripting/pb/internal/Nesting.h"

namespace scripting::pb {

namespace gp = google::protobuf;

namespace {

// Doubles hold every integer up to this magnitude exactly.
constexpr int64_t kExactLimit = int64_t{1} << 53;
// Stack slots one message level uses: its table, a field's table, a key and a value.
constexpr int kSlotsPerLevel = 6;

}  // namespace

void TableDecoder::Push(const gp::Message& message) {
  top_ = message.GetDescriptor();
  // A Push that threw leaves depth_ raised, so each walk starts from zero again.
  depth_ = 0;
  PushMessage(message);
}

void TableDecoder::PushMessage(const gp::Message& message) {
  // The outermost message makes depth_ 1, so level 100 passes and level 101 throws, the same bound
  // NestsTooDeep uses.
  if (++depth_ > kMaxNesting) throw DecodeError(top_->full_name() + ": " + NestingError());
  // Lua guarantees a C function only a few free slots, and each open level keeps its tables on the
  // stack while the next one is built.
  if (!lua_checkstack(L_, kSlotsPerLevel)) throw DecodeError("nesting too deep");
  const gp::Reflection* reflection = message.GetReflection();
  std::vector<const gp::FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  lua_createtable(L_, 0, static_cast<int>(fields.size()));
  for (const gp::FieldDescriptor* field : fields) {
    // ListFields returns extensions too; under its short name one could overwrite a regular field.
    if (field->is_extension()) continue;
    PushField(message, field);
    lua_setfield(L_, -2, field->name().c_str());
  }
  // Runs after the loop, since it appends to arrays the loop may have made.
  PushUnknownEnums(message);
  --depth_;
}

void TableDecoder::PushField(const gp::Message& message, const gp::FieldDescriptor* field) {
  const gp::Reflection* reflection = message.GetReflection();
  if (!field->is_repeated()) return PushValue(message, field, -1);
  const int count = reflection->FieldSize(message, field);
  if (field->is_map()) {
    const gp::FieldDescriptor* keyField = field->message_type()->map_key();
    const gp::FieldDescriptor* valueField = field->message_type()->map_value();
    lua_createtable(L_, 0, count);
    for (int i = 0; i < count; ++i) {
      const gp::Message& entry = reflection->GetRepeatedMessage(message, field, i);
      // Key and value are read straight from the entry, without PushMessage, so the entry itself
      // adds no level. A 64-bit key past 2^53 becomes a string key.
      PushValue(entry, keyField, -1);
      PushValue(entry, valueField, -1);
      lua_rawset(L_, -3);
    }
    return;
  }
  lua_createtable(L_, count, 0);
  for (int i = 0; i < count; ++i) {
    PushValue(message, field, i);
    lua_rawseti(L_, -2, i + 1);
  }
}

// Pushes a singular field's value (element < 0) or one element of a repeated field. A map
// entry's key and value read as singular fields, set or not.
void TableDecoder::PushValue(const gp::Message& message, const gp::FieldDescriptor* field,
                             int element) {
  const gp::Reflection* r = message.GetReflection();
  const bool one = element < 0;
  switch (field->cpp_type()) {
    case gp::FieldDescriptor::CPPTYPE_INT32:
      lua_pushnumber(
          L_, one ? r->GetInt32(message, field) : r->GetRepeatedInt32(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_UINT32:
      lua_pushnumber(
          L_, one ? r->GetUInt32(message, field) : r->GetRepeatedUInt32(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_INT64:
      PushInt64(one ? r->GetInt64(message, field) : r->GetRepeatedInt64(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_UINT64:
      PushUInt64(one ? r->GetUInt64(message, field)
                     : r->GetRepeatedUInt64(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_DOUBLE:
      lua_pushnumber(
          L_, one ? r->GetDouble(message, field) : r->GetRepeatedDouble(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_FLOAT:
      lua_pushnumber(
          L_, one ? r->GetFloat(message, field) : r->GetRepeatedFloat(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_BOOL:
      lua_pushboolean(
          L_, one ? r->GetBool(message, field) : r->GetRepeatedBool(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_ENUM:
      PushEnum(field->enum_type(), one ? r->GetEnumValue(message, field)
                                       : r->GetRepeatedEnumValue(message, field, element));
      break;
    case gp::FieldDescriptor::CPPTYPE_STRING: {
      // Must outlive `text`, which may refer to it. The push copies the bytes by length, so
      // embedded zero bytes survive.
      std::string scratch;
      const std::string& text =
          one ? r->GetStringReference(message, field, &scratch)
              : r->GetRepeatedStringReference(message, field, element, &scratch);
      lua_pushlstring(L_, text.data(), text.size());
      break;
    }
    case gp::FieldDescriptor::CPPTYPE_MESSAGE:
      PushMessage(one ? r->GetMessage(message, field)
                      : r->GetRepeatedMessage(message, field, element));
      break;
  }
}

void TableDecoder::PushUnknownEnums(const gp::Message& message) {
  const gp::UnknownFieldSet& unknown = message.GetReflection()->GetUnknownFields(message);
  const gp::Descriptor* type = message.GetDescriptor();
  for (int i = 0; i < unknown.field_count(); ++i) {
    const gp::UnknownField& item = unknown.field(i);
    const gp::FieldDescriptor* field = type->FindFieldByNumber(item.number());
    if (field == nullptr) continue;  // a newer sender's field
    // An unknown number of an enum field is kept as a varint. A known field left here in another
    // form ends the decode, as its data would otherwise be missing from the table without notice.
    if (field->cpp_type() != gp::FieldDescriptor::CPPTYPE_ENUM ||
        item.type() != gp::UnknownField::TYPE_VARINT) {
      throw DecodeError(type->full_name() + "." + field->name() + ": wrong wire type");
    }
    // Negative enum numbers travel sign-extended to 64 bits; the cast turns 0xFFFFFFFFFFFFFFFF
    // back into -1.
    const auto number = static_cast<int32_t>(item.varint());
    if (!field->is_repeated()) {
      lua_pushnumber(L_, number);
      lua_setfield(L_, -2, field->name().c_str());
      continue;
    }
    lua_getfield(L_, -1, field->name().c_str());
    // The loop in PushMessage made no array for this field. One is created here; one reference
    // goes into the message table and the other stays on the stack for the append.
    if (lua_isnil(L_, -1)) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushvalue(L_, -1);
      lua_setfield(L_, -3, field->name().c_str());
    }
    lua_pushnumber(L_, number);
    // With two elements present the number goes to index 2 + 1 = 3.
    lua_rawseti(L_, -2, static_cast<int>(lua_objlen(L_, -2)) + 1);
    lua_pop(L_, 1);
  }
}

void TableDecoder::PushEnum(const gp::EnumDescriptor* type, int number) {
  const gp::EnumValueDescriptor* value = type->FindValueByNumber(number);
  if (value == nullptr) {
    lua_pushnumber(L_, number);
  } else {
    lua_pushlstring(L_, value->name().data(), value->name().size());
  }
}

void TableDecoder::PushInt64(int64_t value) {
  // 2^53 = 9007199254740992 still goes out as a number; 9007199254740993 would round to it as a
  // double, so it becomes a string.
  if (value > kExactLimit || value < -kExactLimit) {
    lua_pushstring(L_, std::to_string(value).c_str());
  } else {
    lua_pushnumber(L_, static_cast<lua_Number>(value));
  }
}

void TableDecoder::PushUInt64(uint64_t value) {
  if (value > static_cast<uint64_t>(kExactLimit)) {
    lua_pushstring(L_, std::to_string(value).c_str());
  } else {
    lua_pushnumber(L_, static_cast<lua_Number>(value));
  }
}

}  // namespace scripting::pb
