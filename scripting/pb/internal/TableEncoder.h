#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <google/protobuf/message.h>
#include <lua.hpp>

namespace scripting::pb {

// A table that does not fit its message type; the text names the field path.
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Fills a message from a Lua table. Reads the table raw (no metamethods) and raises no Lua
// error of its own: every misfit throws EncodeError.
class TableEncoder {
 public:
  explicit TableEncoder(lua_State* L) : L_(L) {}

  void Encode(int index, google::protobuf::Message& message);

 private:
  void EncodeMessage(int index, google::protobuf::Message& message, int depth);
  void EncodeField(int index, google::protobuf::Message& message,
                   const google::protobuf::FieldDescriptor* field, int depth);
  void EncodeRepeated(int index, google::protobuf::Message& message,
                      const google::protobuf::FieldDescriptor* field, int depth);
  void EncodeMap(int index, google::protobuf::Message& message,
                 const google::protobuf::FieldDescriptor* field, int depth);
  // Stores one value: sets a singular field or appends to a repeated one.
  void StoreValue(int index, google::protobuf::Message& message,
                  const google::protobuf::FieldDescriptor* field, int depth);

  int64_t ReadInt64(int index, int64_t min, int64_t max);
  uint64_t ReadUInt64(int index, uint64_t max);
  double ReadNumber(int index);
  std::string_view ReadString(int index);
  int ReadEnum(int index, const google::protobuf::FieldDescriptor* field);
  void ExpectTable(int index);

  // The path is kept as parts so that building it costs nothing until an error names it.
  void PushPath(std::string part) { path_.push_back(std::move(part)); }
  void PopPath() { path_.pop_back(); }
  std::string KeyText(int index);
  [[noreturn]] void Fail(const std::string& what);
  [[noreturn]] void FailType(const char* expected, int index);

  lua_State* L_;
  std::vector<std::string> path_;
};

}  // namespace scripting::pb
