/*
 * Measures message depth on raw wire bytes, without building a message object. One loop reads a
 * tag, skips scalar payloads, pushes a Level when a message or group opens and pops it when that
 * one ends. The descriptor on top of the stack tells which length-delimited payloads are messages.
 */
#include "scripting/pb/internal/Nesting.h"

#include <climits>
#include <cstdint>
#include <vector>

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

namespace scripting::pb {

namespace gp = google::protobuf;
using gp::internal::WireFormatLite;

namespace {

// One open message: its type (null for an unknown group), how it ends, whether it counts.
struct Level {
  const gp::Descriptor* type;
  gp::io::CodedInputStream::Limit limit;  // length-delimited messages
  int group;                              // the field number of a group, else 0
  bool counted;
};

}  // namespace

std::string NestingError() {
  return "nesting deeper than " + std::to_string(kMaxNesting) + " levels";
}

bool NestsTooDeep(const gp::Descriptor* type, std::string_view bytes) {
  if (bytes.size() > INT_MAX) return false;
  gp::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()));
  std::vector<Level> open;
  // The outermost message is level 1, so with a limit of 100 the walk may have 99 counted levels
  // open; the next one answers true.
  int depth = 1;
  for (;;) {
    const gp::Descriptor* current = open.empty() ? type : open.back().type;
    uint32_t tag = in.ReadTag();
    if (tag == 0) {
      // The end of the input or of a length-delimited message; anything else is damage.
      if (open.empty() || open.back().group != 0 || in.BytesUntilLimit() != 0) return false;
      // Brings back the parent's limit; without it the parent would seem to end where its child
      // does.
      in.PopLimit(open.back().limit);
      depth -= open.back().counted ? 1 : 0;
      open.pop_back();
      continue;
    }
    const int number = WireFormatLite::GetTagFieldNumber(tag);
    if (number == 0) return false;
    const gp::FieldDescriptor* field =
        current == nullptr ? nullptr : current->FindFieldByNumber(number);
    switch (WireFormatLite::GetTagWireType(tag)) {
      case WireFormatLite::WIRETYPE_VARINT: {
        uint64_t value = 0;
        if (!in.ReadVarint64(&value)) return false;
        break;
      }
      case WireFormatLite::WIRETYPE_FIXED64: {
        uint64_t value = 0;
        if (!in.ReadLittleEndian64(&value)) return false;
        break;
      }
      case WireFormatLite::WIRETYPE_FIXED32: {
        uint32_t value = 0;
        if (!in.ReadLittleEndian32(&value)) return false;
        break;
      }
      case WireFormatLite::WIRETYPE_LENGTH_DELIMITED: {
        uint32_t size = 0;
        if (!in.ReadVarint32(&size) || size > INT_MAX) return false;
        // Strings, packed lists and unknown fields are jumped over whole, since nothing says their
        // bytes are a message.
        if (field == nullptr || field->type() != gp::FieldDescriptor::TYPE_MESSAGE) {
          if (!in.Skip(static_cast<int>(size))) return false;
          break;
        }
        // A map entry is opened but not counted: at depth 100 it still passes, and a message value
        // inside it answers true.
        const bool counted = !field->message_type()->options().map_entry();
        if (counted && depth == kMaxNesting) return true;
        open.push_back({field->message_type(), in.PushLimit(static_cast<int>(size)), 0, counted});
        depth += counted ? 1 : 0;
        break;
      }
      case WireFormatLite::WIRETYPE_START_GROUP: {
        if (depth == kMaxNesting) return true;
        // A group carries no length, so even an unknown one has to be walked to find its end; its
        // null type makes length-delimited fields inside it be skipped.
        const bool known = field != nullptr && field->type() == gp::FieldDescriptor::TYPE_GROUP;
        open.push_back({known ? field->message_type() : nullptr, 0, number, true});
        ++depth;
        break;
      }
      case WireFormatLite::WIRETYPE_END_GROUP:
        // A length-delimited Level has group 0 and number is not 0 here, so a stray end tag inside
        // one never matches.
        if (open.empty() || open.back().group != number) return false;
        open.pop_back();
        --depth;
        break;
      default:
        return false;
    }
  }
}

}  // namespace scripting::pb
