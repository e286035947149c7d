/*
 * Exposes ByteBuffer to Lua scripts, which create one as a shared object and fill or read it
 * through the C++ methods. Numbers and flags are bound directly, while raw byte arrays pass
 * through lambdas that convert between vector and string.
 */
#include "net/ByteBuffer.h"
#include "net/Exports.h"
#include "scripting/binding/Binding.h"

using Norvane::ByteBuffer;

namespace {
// Byte arrays cross as Lua strings.
std::string AsString(const std::vector<uint8_t>& bytes) {
  // The iterator pair sets the length, so zero bytes survive: the hex bytes 41 00 42 become a
  // string of length 3.
  return std::string(bytes.begin(), bytes.end());
}
std::vector<uint8_t> AsBytes(const std::string& text) {
  // Each char converts modulo 256, so a char of -1 becomes 255 and no byte value is lost.
  return std::vector<uint8_t>(text.begin(), text.end());
}
}  // namespace

void RegisterByteBuffer(binding::State& state) {
  // A call without arguments and one with nil both give a default-constructed buffer; a string
  // supplies the bytes to construct it from.
  binding::Class<ByteBuffer>(state, "Norvane", "ByteBuffer")
      .New([] { return std::make_shared<ByteBuffer>(); },
           [](const std::string& bytes) { return std::make_shared<ByteBuffer>(AsBytes(bytes)); },
           [](std::nullptr_t) { return std::make_shared<ByteBuffer>(); })
      .Method("WriteByte", &ByteBuffer::WriteByte)
      .Method("WriteBool", &ByteBuffer::WriteBool)
      .Method("WriteShort", &ByteBuffer::WriteShort)
      .Method("WriteInt", &ByteBuffer::WriteInt)
      .Method("WriteLong", &ByteBuffer::WriteLong)
      .Method("WriteFloat", &ByteBuffer::WriteFloat)
      .Method("WriteDouble", &ByteBuffer::WriteDouble)
      .Method("WriteString", [](ByteBuffer& b, const std::string& v) { b.WriteString(v); })
      .Method("WriteBytes", [](ByteBuffer& b, const std::string& v) { b.WriteBytes(AsBytes(v)); })
      .Method("ReadByte", &ByteBuffer::ReadByte)
      .Method("ReadBool", &ByteBuffer::ReadBool)
      .Method("ReadShort", &ByteBuffer::ReadShort)
      .Method("ReadInt", &ByteBuffer::ReadInt)
      .Method("ReadLong", &ByteBuffer::ReadLong)
      .Method("ReadFloat", &ByteBuffer::ReadFloat)
      .Method("ReadDouble", &ByteBuffer::ReadDouble)
      .Method("ReadString", &ByteBuffer::ReadString)
      .Method("ReadBytes", [](ByteBuffer& b) { return AsString(b.ReadBytes()); })
      .Method("ToBytes", [](ByteBuffer& b) { return AsString(b.ToBytes()); })
      .Method("Flush", &ByteBuffer::Flush)
      .Method("Close", &ByteBuffer::Close)
      .Method("SetTimestamp2", &ByteBuffer::SetTimestamp2)
      .Method("GetTimestamp", &ByteBuffer::GetTimestamp);
}
