// The codec's reads (net/ByteBuffer) over a message body from the game server. Input: a count
// byte, that many read codes, then the body. Each read either gives a value or fails with the
// codec's own error; strings come out as valid UTF-8, and what a read gave writes and reads
// back the same.

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/TextFile.h"
#include "net/ByteBuffer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Norvane::ByteBuffer;

bool IsValidUtf8(const std::string& text) {
  return engine::io::DecodeText("\xEF\xBB\xBF" + text) == text;
}

// Writes a value to a fresh buffer and reads it back from that buffer's bytes.
template <class Write, class Read>
auto Echo(Write write, Read read) {
  try {
    ByteBuffer out;
    write(out);
    ByteBuffer in(out.ToBytes());
    return read(in);
  } catch (const ByteBuffer::Error& e) {
    fuzz::Fail(std::string("a value read does not write and read back: ") + e.what());
  }
}

#define ECHOES(Type, value)                                                  \
  fuzz::Check(Echo([&](ByteBuffer& b) { b.Write##Type(value); },             \
                   [](ByteBuffer& b) { return b.Read##Type(); }) == (value), \
              "Read" #Type " does not read back")

// Reads one value by its code. A read past the data or of a bad length fails with the codec's
// error, which the caller expects; anything else is a fault.
void ReadOne(uint8_t code, ByteBuffer& body) {
  switch (code % 9) {
    case 0: {
      uint8_t v = body.ReadByte();
      ECHOES(Byte, v);
      break;
    }
    case 1: {
      bool v = body.ReadBool();
      ECHOES(Bool, v);
      break;
    }
    case 2: {
      int16_t v = body.ReadShort();
      ECHOES(Short, v);
      break;
    }
    case 3: {
      int32_t v = body.ReadInt();
      ECHOES(Int, v);
      break;
    }
    case 4: {
      // A long beyond 2^53 reads rounded, and may round past what WriteLong takes.
      double v = body.ReadLong();
      fuzz::Check(std::isfinite(v) && v == std::trunc(v), "ReadLong gave a non-integer");
      break;
    }
    case 5:
      body.ReadFloat();
      break;
    case 6:
      body.ReadDouble();
      break;
    case 7: {
      std::string v = body.ReadString();
      fuzz::Check(IsValidUtf8(v), "ReadString gave invalid UTF-8");
      // Invalid bytes read as U+FFFD, three bytes each, so a string may come out longer than
      // the 32767 bytes a length that reads as non-negative allows.
      if (v.size() <= 32767) ECHOES(String, v);
      break;
    }
    case 8: {
      std::vector<uint8_t> v = body.ReadBytes();
      ECHOES(Bytes, v);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader input(data, size);
  std::vector<uint8_t> codes(input.Byte() % 32);
  for (uint8_t& c : codes) c = input.Byte();
  std::string_view rest = input.Rest();
  ByteBuffer body(std::vector<uint8_t>(rest.begin(), rest.end()));
  for (uint8_t code : codes) {
    try {
      ReadOne(code, body);
    } catch (const ByteBuffer::EndOfDataError&) {
    } catch (const ByteBuffer::FormatError&) {
    }
  }
  return 0;
}
