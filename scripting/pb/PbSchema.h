#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

namespace scripting::pb {

// The message and enum types loaded into one "pb" module, and the factory of their dynamic
// messages. Shared by the module's functions; messages made from it must die before Clear.
class PbSchema {
 public:
  PbSchema();
  ~PbSchema();
  PbSchema(const PbSchema&) = delete;
  PbSchema& operator=(const PbSchema&) = delete;

  // Adds every file of a serialized FileDescriptorSet, all or nothing. A file already loaded with
  // the same contents is accepted again. On failure returns false and sets `error`.
  bool Load(std::string_view bytes, std::string& error);
  // Drops every loaded type.
  void Clear();

  // Lookups take full names, with or without a leading ".".
  const google::protobuf::Descriptor* FindMessage(std::string_view name) const;
  const google::protobuf::EnumDescriptor* FindEnum(std::string_view name) const;
  // A new empty message of a loaded type, owned by the caller.
  std::unique_ptr<google::protobuf::Message> NewMessage(const google::protobuf::Descriptor* type);

 private:
  void Rebuild();
  bool BuildInOrder(const google::protobuf::FileDescriptorSet& set, std::string& error);

  // Every file built so far, in build order, so a failed load can be rolled back.
  std::vector<google::protobuf::FileDescriptorProto> files_;
  // The pool outlives the factory: the factory's prototypes point into it.
  std::unique_ptr<google::protobuf::DescriptorPool> pool_;
  std::unique_ptr<google::protobuf::DynamicMessageFactory> factory_;
};

}  // namespace scripting::pb
