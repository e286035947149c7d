/*
 * Encodes values into a growing byte vector, or decodes them from a given one with a moving read
 * position. Numbers pass through WriteBigEndian and ReadBigEndian, while strings and byte arrays
 * add a length prefix of 2 or 4 bytes. Each stream operation checks the mode first, so a misused
 * buffer throws before its bytes or position change. Values carry no type marks, so a reader must
 * ask for them in the order they were written.
 */
#include "net/ByteBuffer.h"

#include "core/Util.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>

#include "engine/io/TextFile.h"

namespace Norvane {

namespace {

// UTC milliseconds since 1970, with fractions.

// The bytes as valid UTF-8: a leading UTF-8 mark makes the decoder take them as UTF-8
// whatever they start with, and it replaces each invalid sequence with U+FFFD.
std::string ValidUtf8(std::string_view bytes) {
  std::string marked = "\xEF\xBB\xBF";
  marked.append(bytes);
  return engine::io::DecodeText(marked);
}

}  // namespace

ByteBuffer::ByteBuffer() : mode(Mode::Write) {}

ByteBuffer::ByteBuffer(std::vector<uint8_t> data) : stream(std::move(data)), mode(Mode::Read) {}

void ByteBuffer::RequireWrite() const {
  // Closed is tested first, since a closed buffer would otherwise be reported as being in the
  // wrong mode.
  if (mode == Mode::Closed) throw ClosedError("ByteBuffer is closed");
  if (mode != Mode::Write) throw ModeError("ByteBuffer is in read mode");
}

void ByteBuffer::RequireRead() const {
  if (mode == Mode::Closed) throw ClosedError("ByteBuffer is closed");
  if (mode != Mode::Read) throw ModeError("ByteBuffer is in write mode");
}

const uint8_t* ByteBuffer::Take(size_t count, bool consumeShort) {
  RequireRead();
  if (Remaining() < count) {
    // ReadShort, ReadInt and ReadLong ask for this, so a failed read leaves nothing behind. The
    // other number reads leave the position unchanged.
    if (consumeShort) position = stream.size();
    throw EndOfDataError("Unable to read beyond the end of the ByteBuffer");
  }
  const uint8_t* at = stream.data() + position;
  position += count;
  return at;
}

uint64_t ByteBuffer::ReadBigEndian(size_t count, bool consumeShort) {
  const uint8_t* bytes = Take(count, consumeShort);
  uint64_t value = 0;
  // Each step shifts the earlier bytes up by eight bits: 01 02 becomes 1, then 1 * 256 + 2 = 258.
  for (size_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

void ByteBuffer::WriteBigEndian(uint64_t value, size_t count) {
  RequireWrite();
  for (size_t i = count; i > 0; --i) stream.push_back(static_cast<uint8_t>(value >> (8 * (i - 1))));
}

void ByteBuffer::WriteByte(uint8_t v) { WriteBigEndian(v, 1); }
void ByteBuffer::WriteBool(bool v) { WriteBigEndian(v ? 1 : 0, 1); }
void ByteBuffer::WriteShort(int16_t v) { WriteBigEndian(static_cast<uint16_t>(v), 2); }
void ByteBuffer::WriteInt(int32_t v) { WriteBigEndian(static_cast<uint32_t>(v), 4); }

void ByteBuffer::WriteLong(double v) {
  RequireWrite();
  // 2^63 is an exact double; [-2^63, 2^63) is exactly what truncates into the range.
  constexpr double kLimit = 9223372036854775808.0;
  // The check must precede the cast, because converting NaN or an out-of-range double to an
  // integer is undefined in C++.
  if (std::isnan(v) || v >= kLimit || v < -kLimit)
    throw RangeError("WriteLong: value is not within the signed 64-bit range");
  WriteBigEndian(static_cast<uint64_t>(static_cast<int64_t>(v)), 8);
}

void ByteBuffer::WriteFloat(float v) { WriteBigEndian(std::bit_cast<uint32_t>(v), 4); }
void ByteBuffer::WriteDouble(double v) { WriteBigEndian(std::bit_cast<uint64_t>(v), 8); }

void ByteBuffer::WriteString(std::string_view v) {
  RequireWrite();
  std::string text = ValidUtf8(v);
  // The limit applies to the repaired text, which can be longer than the input: one invalid byte
  // becomes the three bytes of U+FFFD.
  if (text.size() > 65535)
    throw RangeError("WriteString: the text is longer than 65535 UTF-8 bytes");
  WriteBigEndian(text.size(), 2);
  stream.insert(stream.end(), text.begin(), text.end());
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> v) {
  RequireWrite();
  // ReadBytes takes the count as a signed 32-bit number, so a larger one would come back negative.
  if (v.size() > static_cast<size_t>(INT32_MAX))
    throw RangeError("WriteBytes: the array is too long for a 32-bit count");
  WriteBigEndian(v.size(), 4);
  stream.insert(stream.end(), v.begin(), v.end());
}

uint8_t ByteBuffer::ReadByte() { return static_cast<uint8_t>(ReadBigEndian(1, false)); }
// Only 1 reads as true; a byte of 2 gives false.
bool ByteBuffer::ReadBool() { return ReadBigEndian(1, false) == 1; }
int16_t ByteBuffer::ReadShort() {
  return static_cast<int16_t>(static_cast<uint16_t>(ReadBigEndian(2, true)));
}
int32_t ByteBuffer::ReadInt() {
  return static_cast<int32_t>(static_cast<uint32_t>(ReadBigEndian(4, true)));
}
double ByteBuffer::ReadLong() {
  return static_cast<double>(static_cast<int64_t>(ReadBigEndian(8, true)));
}
float ByteBuffer::ReadFloat() {
  return std::bit_cast<float>(static_cast<uint32_t>(ReadBigEndian(4, false)));
}
double ByteBuffer::ReadDouble() { return std::bit_cast<double>(ReadBigEndian(8, false)); }

std::string ByteBuffer::ReadString() {
  int16_t length = ReadShort();
  if (length < 0) throw FormatError("ReadString: negative length");
  // The count is capped at what remains, so the Take below cannot run short.
  size_t count = std::min<size_t>(static_cast<size_t>(length), Remaining());
  const char* at = reinterpret_cast<const char*>(Take(count, false));
  return ValidUtf8(std::string_view(at, count));
}

std::vector<uint8_t> ByteBuffer::ReadBytes() {
  int32_t length = ReadInt();
  if (length < 0) throw FormatError("ReadBytes: negative count");
  // Never more than what is there, whatever the peer declared.
  size_t count = std::min<size_t>(static_cast<size_t>(length), Remaining());
  const uint8_t* at = Take(count, false);
  return std::vector<uint8_t>(at, at + count);
}

std::vector<uint8_t> ByteBuffer::ToBytes() {
  // Only write mode can export its bytes, so a buffer made over received data throws here.
  RequireWrite();
  return stream;
}

// Written bytes are already in the stream, so only the mode check remains.
void ByteBuffer::Flush() { RequireWrite(); }

void ByteBuffer::Close() {
  if (mode == Mode::Closed) throw ClosedError("ByteBuffer is closed");
  mode = Mode::Closed;
  // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
  std::vector<uint8_t>().swap(stream);
  position = 0;
}

// Works in every mode, closed included, as the timestamp is not part of the stream.
void ByteBuffer::SetTimestamp() { timestamp = Util::GetTimestamp(); }

}  // namespace Norvane
