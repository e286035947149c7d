#pragma once

#include <stdexcept>

#include <google/protobuf/message.h>
#include <lua.hpp>

namespace scripting::pb {

// Parsed bytes that do not fit their message type.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pushes a parsed message as a Lua table: fields that are set (ListFields) by name, repeated
// fields as arrays, maps as keyed tables, enums by name (unknown numbers as the number), 64-bit
// integers beyond 2^53 as decimal strings. A known field that arrived with a wrong wire type
// throws DecodeError; the caller resets the stack.
class TableDecoder {
 public:
  explicit TableDecoder(lua_State* L) : L_(L) {}

  // Also throws DecodeError for a message nested deeper than kMaxNesting levels.
  void Push(const google::protobuf::Message& message);

 private:
  void PushMessage(const google::protobuf::Message& message);
  void PushField(const google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor* field);
  void PushValue(const google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor* field, int element);
  // Closed enums keep unknown numbers as unknown fields; other known numbers there are misfits.
  void PushUnknownEnums(const google::protobuf::Message& message);
  void PushEnum(const google::protobuf::EnumDescriptor* type, int number);
  void PushInt64(int64_t value);
  void PushUInt64(uint64_t value);

  lua_State* L_;
  const google::protobuf::Descriptor* top_ = nullptr;
  int depth_ = 0;
};

}  // namespace scripting::pb
