/*
 * Pins down the byte format of ByteBuffer and its rules for failing. A buffer made without bytes
 * only writes and one made over bytes only reads, so the tests write into one buffer, take its
 * bytes and compare them or read them through a second. Numbers go out with the high byte first.
 * Tables of cases cover exact bytes, length limits and errors; the last test repeats the choice of
 * mode through the Lua binding.
 */
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "net/Exports.h"
#include "scripting/binding/Binding.h"

namespace {

using Norvane::ByteBuffer;
using Bytes = std::vector<uint8_t>;

// Runs the writer on a fresh buffer, so the result holds that case's bytes and nothing from an
// earlier one.
Bytes Written(const std::function<void(ByteBuffer&)>& write) {
  ByteBuffer b;
  write(b);
  return b.ToBytes();
}

// One row of the table: the calls to make and the exact bytes they must give. The name labels a
// failure, as the rows share one expectation.
struct Golden {
  const char* name;
  std::function<void(ByteBuffer&)> write;
  Bytes bytes;
};

TEST(ByteBufferTest, WritesTheWireBytes) {
  // WriteLong takes a double and drops the fraction toward zero: 1.9 gives 1, and -1.9 gives -1,
  // which is eight 0xFF bytes in two's complement. In 2^40+5 the third byte of eight weighs 2^40,
  // hence the 1 there and the 5 at the end.
  const Golden cases[] = {
      {"int 1", [](ByteBuffer& b) { b.WriteInt(1); }, {0, 0, 0, 1}},
      {"int min", [](ByteBuffer& b) { b.WriteInt(INT32_MIN); }, {0x80, 0, 0, 0}},
      {"short -2", [](ByteBuffer& b) { b.WriteShort(-2); }, {0xFF, 0xFE}},
      {"bool", [](ByteBuffer& b) { b.WriteBool(true), b.WriteBool(false); }, {1, 0}},
      {"byte", [](ByteBuffer& b) { b.WriteByte(0xAB); }, {0xAB}},
      {"long 1.9", [](ByteBuffer& b) { b.WriteLong(1.9); }, {0, 0, 0, 0, 0, 0, 0, 1}},
      {"long -1.9", [](ByteBuffer& b) { b.WriteLong(-1.9); }, Bytes(8, 0xFF)},
      {"long -2^63",
       [](ByteBuffer& b) { b.WriteLong(-9223372036854775808.0); },
       {0x80, 0, 0, 0, 0, 0, 0, 0}},
      {"long 2^40+5",
       [](ByteBuffer& b) { b.WriteLong(1099511627781.0); },
       {0, 0, 1, 0, 0, 0, 0, 5}},
      {"float 1", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, {0x3F, 0x80, 0, 0}},
      {"float -0.5", [](ByteBuffer& b) { b.WriteFloat(-0.5f); }, {0xBF, 0, 0, 0}},
      {"double 1", [](ByteBuffer& b) { b.WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {"string abc", [](ByteBuffer& b) { b.WriteString("abc"); }, {0, 3, 'a', 'b', 'c'}},
      {"string empty", [](ByteBuffer& b) { b.WriteString(""); }, {0, 0}},
      {"string e-acute", [](ByteBuffer& b) { b.WriteString("\xC3\xA9"); }, {0, 2, 0xC3, 0xA9}},
      // Invalid bytes (an encoded lone surrogate) go out as U+FFFD, one per byte.
      {"string lone surrogate",
       [](ByteBuffer& b) { b.WriteString("a\xED\xA0\x80"); },
       {0, 10, 'a', 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
      {"bytes",
       [](ByteBuffer& b) {
         // Byte arrays carry a four-byte count where strings carry a two-byte one: three bytes
         // give 0, 0, 0, 3 and then the data.
         b.WriteBytes(Bytes{7, 8, 9});
       },
       {0, 0, 0, 3, 7, 8, 9}},
      {"bytes empty", [](ByteBuffer& b) { b.WriteBytes(Bytes{}); }, {0, 0, 0, 0}},
      {"appends", [](ByteBuffer& b) { b.WriteByte(1), b.WriteShort(0x0203); }, {1, 2, 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

// The bytes hold no type marks, so the reads must follow the order of the writes exactly; one read
// of the wrong width would shift all that come after it.
TEST(ByteBufferTest, ValuesRoundTrip) {
  ByteBuffer w;
  w.WriteByte(200);
  w.WriteBool(true);
  w.WriteShort(INT16_MIN);
  w.WriteInt(-123456789);
  w.WriteLong(-1.9);
  w.WriteLong(9007199254740993.0);  // above 2^53: the nearest double comes back
  // The smallest denormal and the negative zero come back only if their bits survive; flushing to
  // zero or a detour through an integer would lose them.
  w.WriteFloat(std::numeric_limits<float>::denorm_min());
  w.WriteDouble(-0.0);
  // The text mixes UTF-8 sequences of one, two, three and four bytes.
  w.WriteString("h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80");
  w.WriteBytes(Bytes{0, 255, 128});
  ByteBuffer r(w.ToBytes());
  EXPECT_EQ(r.ReadByte(), 200);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadShort(), INT16_MIN);
  EXPECT_EQ(r.ReadInt(), -123456789);
  EXPECT_EQ(r.ReadLong(), -1.0);
  EXPECT_EQ(r.ReadLong(), 9007199254740992.0);
  EXPECT_EQ(r.ReadFloat(), std::numeric_limits<float>::denorm_min());
  double zero = r.ReadDouble();
  // Negative zero equals zero, so the sign has to be checked by itself.
  EXPECT_TRUE(zero == 0.0 && std::signbit(zero));
  EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80");
  EXPECT_EQ(r.ReadBytes(), (Bytes{0, 255, 128}));
  // Running out here shows that the reads used up exactly what was written.
  EXPECT_THROW(r.ReadByte(), ByteBuffer::EndOfDataError);
}

// The writer uses all 16 bits of the length, but the reader takes it as signed. 32767 (0x7FFF)
// reads back; 32768 (0x8000) is written, yet reads as -32768 and is refused.
TEST(ByteBufferTest, StringLengthBoundaries) {
  struct Case {
    size_t size;
    Bytes header;
    bool readsBack;
  };
  const Case cases[] = {
      {32767, {0x7F, 0xFF}, true}, {32768, {0x80, 0x00}, false}, {65535, {0xFF, 0xFF}, false}};
  for (const auto& c : cases) {
    ByteBuffer w;
    w.WriteString(std::string(c.size, 'x'));
    Bytes bytes = w.ToBytes();
    // Stops the test on a wrong size, since the next line slices off two header bytes that must
    // exist.
    ASSERT_EQ(bytes.size(), 2 + c.size);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), c.header);
    ByteBuffer r(bytes);
    if (c.readsBack)
      EXPECT_EQ(r.ReadString(), std::string(c.size, 'x'));
    else
      EXPECT_THROW(r.ReadString(), ByteBuffer::FormatError) << c.size;
  }
  // Above 65535 bytes no length agrees with the bytes: nothing is written.
  ByteBuffer w;
  // This byte goes in first so that the end of the test can tell a refused write from one that
  // cleared the buffer or left a length behind.
  w.WriteByte(1);
  EXPECT_THROW(w.WriteString(std::string(65536, 'x')), ByteBuffer::RangeError);
  // Two bytes per letter: 32768 letters are 65536 bytes.
  EXPECT_THROW(w.WriteString([] {
    std::string s;
    for (int i = 0; i < 32768; ++i) s += "\xC3\xA9";
    return s;
  }()),
               ByteBuffer::RangeError);
  EXPECT_EQ(w.ToBytes(), Bytes{1});
}

TEST(ByteBufferTest, ReadingRules) {
  // Only the byte 1 is true.
  EXPECT_FALSE(ByteBuffer(Bytes{2}).ReadBool());
  // Truncated texts and arrays give what is there; the declared count is not allocated.
  EXPECT_EQ(ByteBuffer(Bytes{0, 5, 'a', 'b', 'c'}).ReadString(), "abc");
  // The count reads as 2147483647 with two bytes behind it, and those two are the result.
  EXPECT_EQ(ByteBuffer(Bytes{0x7F, 0xFF, 0xFF, 0xFF, 1, 2}).ReadBytes(), (Bytes{1, 2}));
  // Invalid UTF-8 reads as U+FFFD; a leading mark or UTF-16-looking bytes stay UTF-8.
  EXPECT_EQ(ByteBuffer(Bytes{0, 3, 'a', 0xFF, 'b'}).ReadString(),
            "a\xEF\xBF\xBD"
            "b");
  // A byte-order mark at the front is kept as text, not stripped.
  EXPECT_EQ(ByteBuffer(Bytes{0, 3, 0xEF, 0xBB, 0xBF}).ReadString(), "\xEF\xBB\xBF");
  EXPECT_EQ(ByteBuffer(Bytes{0, 2, 0xFF, 0xFE}).ReadString(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Each case runs one failing call on its own buffer, then checks the exact error class and what
// the failure did to the buffer.
TEST(ByteBufferTest, Failures) {
  struct Case {
    const char* name;
    Bytes data;  // empty: a write-mode buffer
    std::function<void(ByteBuffer&)> op;
    // A type_info cannot be copied; the reference is good for the whole run because typeid results
    // live until the program ends.
    const std::type_info& error;
    Bytes leftAfter;  // what a following read of the rest sees (read mode)
  };
  // Drains a read-mode buffer byte by byte; the end-of-data error is the way out of the loop.
  auto rest = [](ByteBuffer& b) {
    Bytes out;
    try {
      for (;;) out.push_back(b.ReadByte());
    } catch (const ByteBuffer::EndOfDataError&) {
    }
    return out;
  };
  // What stays behind depends on the call. A negative length is consumed, leaving the data after
  // it; an int over two bytes uses both up, while a float over three leaves all three. For
  // WriteLong, -2^63 still fits but 2^63 does not, and the value tried below the range is -2^63 -
  // 2048, the next double down.
  const Case cases[] = {
      {"string negative",
       {0x80, 0, 'a'},
       [](ByteBuffer& b) { b.ReadString(); },
       typeid(ByteBuffer::FormatError),
       {'a'}},
      {"bytes negative",
       {0xFF, 0xFF, 0xFF, 0xFF, 1},
       [](ByteBuffer& b) { b.ReadBytes(); },
       typeid(ByteBuffer::FormatError),
       {1}},
      {"int short of bytes consumes",
       {1, 2},
       [](ByteBuffer& b) { b.ReadInt(); },
       typeid(ByteBuffer::EndOfDataError),
       {}},
      {"short short of bytes",
       {1},
       [](ByteBuffer& b) { b.ReadShort(); },
       typeid(ByteBuffer::EndOfDataError),
       {}},
      {"long short of bytes",
       {1, 2, 3},
       [](ByteBuffer& b) { b.ReadLong(); },
       typeid(ByteBuffer::EndOfDataError),
       {}},
      {"float short of bytes keeps them",
       {1, 2, 3},
       [](ByteBuffer& b) { b.ReadFloat(); },
       typeid(ByteBuffer::EndOfDataError),
       {1, 2, 3}},
      {"double short of bytes",
       {1},
       [](ByteBuffer& b) { b.ReadDouble(); },
       typeid(ByteBuffer::EndOfDataError),
       {1}},
      {"write on read mode",
       {1},
       [](ByteBuffer& b) { b.WriteInt(1); },
       typeid(ByteBuffer::ModeError),
       {1}},
      {"to bytes on read mode",
       {1},
       [](ByteBuffer& b) { b.ToBytes(); },
       typeid(ByteBuffer::ModeError),
       {1}},
      {"flush on read mode",
       {1},
       [](ByteBuffer& b) { b.Flush(); },
       typeid(ByteBuffer::ModeError),
       {1}},
      {"read on write mode",
       {},
       [](ByteBuffer& b) { b.ReadInt(); },
       typeid(ByteBuffer::ModeError),
       {}},
      {"long NaN",
       {},
       [](ByteBuffer& b) { b.WriteLong(std::nan("")); },
       typeid(ByteBuffer::RangeError),
       {}},
      {"long 2^63",
       {},
       [](ByteBuffer& b) { b.WriteLong(9223372036854775808.0); },
       typeid(ByteBuffer::RangeError),
       {}},
      {"long below -2^63",
       {},
       [](ByteBuffer& b) { b.WriteLong(-9223372036854777856.0); },
       typeid(ByteBuffer::RangeError),
       {}},
      {"long infinity",
       {},
       [](ByteBuffer& b) { b.WriteLong(-INFINITY); },
       typeid(ByteBuffer::RangeError),
       {}},
  };
  for (const auto& c : cases) {
    // Empty data stands for write mode, so this table cannot hold a reader over no bytes.
    ByteBuffer b = c.data.empty() ? ByteBuffer() : ByteBuffer(c.data);
    try {
      c.op(b);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ByteBuffer::Error& e) {
      // The catch takes the base class, and typeid on the reference gives the class really thrown,
      // so a sibling error fails the case.
      EXPECT_EQ(typeid(e), c.error) << c.name;
    }
    // A write-mode buffer cannot be drained by reads, so its content is checked through ToBytes: a
    // refused call must have added nothing.
    if (c.data.empty())
      EXPECT_TRUE(b.ToBytes().empty()) << c.name << ": wrote something";
    else
      EXPECT_EQ(rest(b), c.leftAfter) << c.name;
  }
}

// Taking the bytes neither empties nor ends the buffer, so writing may go on after it. Close is
// final: later calls throw, a second Close included.
TEST(ByteBufferTest, ToBytesAndClose) {
  ByteBuffer b;
  b.WriteInt(1);
  EXPECT_EQ(b.ToBytes(), b.ToBytes());
  b.WriteByte(2);
  EXPECT_EQ(b.ToBytes(), (Bytes{0, 0, 0, 1, 2}));
  b.Close();
  EXPECT_THROW(b.WriteInt(1), ByteBuffer::ClosedError);
  EXPECT_THROW(b.ToBytes(), ByteBuffer::ClosedError);
  EXPECT_THROW(b.Close(), ByteBuffer::ClosedError);
  // A byte is still unread here, so the error comes from closing and not from the end of the data.
  ByteBuffer r(Bytes{1});
  r.Close();
  EXPECT_THROW(r.ReadByte(), ByteBuffer::ClosedError);
}

// A new buffer starts at zero, SetTimestamp2 stores the number given, and SetTimestamp takes the
// current time.
TEST(ByteBufferTest, Timestamps) {
  ByteBuffer b;
  EXPECT_EQ(b.GetTimestamp(), 0);
  b.SetTimestamp2(12.5);
  EXPECT_EQ(b.GetTimestamp(), 12.5);
  b.SetTimestamp();
  // Milliseconds since 1970: after 2020-01-01.
  EXPECT_GT(b.GetTimestamp(), 1577836800000.0);
}

}  // namespace

namespace {

TEST(ByteBufferTest, ScriptsMakeWriteModeWithoutBytesAndReadModeOverThem) {
  binding::State state;
  // The script looks up Norvane.ByteBuffer in its first line, so the class must be registered
  // before it runs.
  RegisterByteBuffer(state);
  // An explicit nil must act like no argument. Lua strings carry raw bytes, zeros included, so
  // they serve as buffers directly. The methods go to pcall with the object as first argument,
  // which a colon call would otherwise pass. The final true makes find match plain text, as the
  // dots would be wildcards in a pattern.
  state.DoString(R"(
    local B = Norvane.ByteBuffer
    for _, w in ipairs({ B.New(), B.New(nil) }) do
      w:WriteInt(1)
      assert(w:ToBytes() == "\0\0\0\1")
      assert(not pcall(w.ReadInt, w))
    end
    local r = B.New("\0\0\0\2")
    assert(r:ReadInt() == 2)
    assert(not pcall(r.WriteInt, r, 1))
    local ok, err = pcall(B.New, 5)
    assert(not ok and err:find("invalid arguments to method: Norvane.ByteBuffer.New", 1, true), err)
  )");
}

}  // namespace
