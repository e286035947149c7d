#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Norvane {

// The codec of game-server message bodies; every multi-byte number is big-endian.
// A buffer is either in write mode (made empty, grows) or in read mode (made over bytes,
// read front to back) for its whole life. Shared: scripts and the event queue hold it
// through std::shared_ptr; one thread uses it at a time.
class ByteBuffer {
 public:
  class Error : public std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // A write on a read-mode buffer, or a read on a write-mode one.
  class ModeError : public Error {
    using Error::Error;
  };
  class ClosedError : public Error {
    using Error::Error;
  };
  // Fewer bytes left than the value needs.
  class EndOfDataError : public Error {
    using Error::Error;
  };
  // Data that cannot be decoded (a negative length).
  class FormatError : public Error {
    using Error::Error;
  };
  // A value that has no encoding (NaN as a long, a string above 65535 bytes).
  class RangeError : public Error {
    using Error::Error;
  };

  ByteBuffer();
  explicit ByteBuffer(std::vector<uint8_t> data);

  void WriteByte(uint8_t v);
  void WriteBool(bool v);
  void WriteShort(int16_t v);
  void WriteInt(int32_t v);
  // Truncates toward zero; NaN and values outside the signed 64-bit range raise RangeError.
  void WriteLong(double v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // UTF-8 with a 16-bit length; invalid sequences are written as U+FFFD. Raises
  // RangeError above 65535 bytes.
  void WriteString(std::string_view v);
  void WriteBytes(std::span<const uint8_t> v);

  uint8_t ReadByte();
  bool ReadBool();
  int16_t ReadShort();
  int32_t ReadInt();
  double ReadLong();
  float ReadFloat();
  double ReadDouble();
  // Returns what remains when the data ends before the declared length.
  std::string ReadString();
  std::vector<uint8_t> ReadBytes();

  // Every byte written so far; the buffer stays usable.
  std::vector<uint8_t> ToBytes();
  void Flush();
  // Afterwards every stream operation fails, a second Close included.
  void Close();

  void SetTimestamp();
  void SetTimestamp2(double value) { timestamp = value; }
  double GetTimestamp() const { return timestamp; }

 private:
  enum class Mode { Write, Read, Closed };

  void RequireWrite() const;
  void RequireRead() const;
  size_t Remaining() const { return stream.size() - position; }
  // Takes `count` bytes; with fewer left it fails, consuming them first when asked to.
  const uint8_t* Take(size_t count, bool consumeShort);
  uint64_t ReadBigEndian(size_t count, bool consumeShort);
  void WriteBigEndian(uint64_t value, size_t count);

  std::vector<uint8_t> stream;
  size_t position = 0;
  Mode mode;
  double timestamp = 0;
};

}  // namespace Norvane
