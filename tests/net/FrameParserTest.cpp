#include "net/FrameParser.h"

#include <gtest/gtest.h>

namespace {

using Norvane::FrameParser;
using Norvane::ProtocolError;
using Bytes = std::vector<uint8_t>;

Bytes Frame(const Bytes& body) {
  auto n = static_cast<uint32_t>(body.size());
  Bytes out{uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Body(int32_t id, size_t payload) {
  auto u = static_cast<uint32_t>(id);
  Bytes out{uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
  for (size_t i = 0; i < payload; ++i) out.push_back(static_cast<uint8_t>(i * 7 + 3));
  return out;
}

// Feeds `stream` in pieces that end at `cuts` and returns the bodies handed over.
std::vector<Bytes> Parse(const Bytes& stream, const std::vector<size_t>& cuts) {
  FrameParser parser(16 * 1024 * 1024);
  std::vector<Bytes> bodies;
  size_t from = 0;
  auto feed = [&](size_t to) {
    parser.Feed(std::span(stream).subspan(from, to - from),
                [&](Bytes body) { bodies.push_back(std::move(body)); });
    from = to;
  };
  for (size_t cut : cuts) feed(cut);
  feed(stream.size());
  EXPECT_EQ(parser.buffered(), 0u);
  return bodies;
}

class FrameParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bodies = {Body(1, 0), Body(2, 1), Body(-2, 5), Body(77, 70000 - 4), Body(INT32_MIN, 3)};
    for (const auto& b : bodies) {
      Bytes f = Frame(b);
      stream.insert(stream.end(), f.begin(), f.end());
    }
    small = Frame(bodies[0]);
    for (int i : {1, 2, 4}) {
      Bytes f = Frame(bodies[i]);
      small.insert(small.end(), f.begin(), f.end());
    }
    smallBodies = {bodies[0], bodies[1], bodies[2], bodies[4]};
  }
  std::vector<Bytes> bodies, smallBodies;
  Bytes stream, small;
};

TEST_F(FrameParserTest, WholeStream) {
  EXPECT_EQ(Parse(stream, {}), bodies);
  // The 70,000-byte body is framed with the length bytes 00 01 11 70.
  EXPECT_EQ(Frame(bodies[3])[1], 0x01);
  EXPECT_EQ(Frame(bodies[3])[2], 0x11);
  EXPECT_EQ(Frame(bodies[3])[3], 0x70);
}

TEST_F(FrameParserTest, SplitAtEveryPoint) {
  for (size_t cut = 0; cut <= small.size(); ++cut)
    ASSERT_EQ(Parse(small, {cut}), smallBodies) << "cut at " << cut;
  // Around the large frame's edges, and every 997 bytes within it.
  std::vector<size_t> cuts;
  for (size_t cut = 0; cut <= stream.size(); cut += 997) cuts.push_back(cut);
  for (size_t cut = 0; cut < 64; ++cut) {
    cuts.push_back(cut);
    cuts.push_back(stream.size() - cut);
  }
  for (size_t cut : cuts) ASSERT_EQ(Parse(stream, {cut}), bodies) << "cut at " << cut;
}

TEST_F(FrameParserTest, OneByteAtATime) {
  std::vector<size_t> cuts;
  for (size_t i = 1; i < stream.size(); ++i) cuts.push_back(i);
  EXPECT_EQ(Parse(stream, cuts), bodies);
}

TEST_F(FrameParserTest, ALoneHeaderWaitsForTheBody) {
  FrameParser parser(1024);
  int frames = 0;
  auto count = [&](Bytes) { ++frames; };
  Bytes f = Frame(Body(9, 0));
  parser.Feed(std::span(f).first(4), count);
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(parser.buffered(), 4u);
  parser.Feed(std::span(f).subspan(4, 1), count);
  EXPECT_EQ(frames, 0);
  parser.Feed(std::span(f).subspan(5), count);
  EXPECT_EQ(frames, 1);
}

TEST_F(FrameParserTest, BadLengthsDeliverWhatCameBeforeThenFail) {
  struct Case {
    const char* name;
    Bytes bad;
  };
  const Case cases[] = {
      {"zero length", {0, 0, 0, 0, 1}},
      {"body shorter than the id", {0, 0, 0, 3, 1, 2, 3}},
      {"FF FF FF FF", {0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"above the cap", {0, 0, 4, 1, 0}},  // 1025 with a cap of 1024
  };
  for (const auto& c : cases) {
    FrameParser parser(1024);
    Bytes in = Frame(Body(5, 2));
    in.insert(in.end(), c.bad.begin(), c.bad.end());
    std::vector<Bytes> got;
    EXPECT_THROW(parser.Feed(in, [&](Bytes b) { got.push_back(std::move(b)); }), ProtocolError)
        << c.name;
    EXPECT_EQ(got, std::vector<Bytes>{Body(5, 2)}) << c.name;
    EXPECT_EQ(parser.buffered(), 0u) << c.name;
  }
  // At the cap itself the frame is fine.
  FrameParser parser(1024);
  int frames = 0;
  parser.Feed(Frame(Body(1, 1020)), [&](Bytes) { ++frames; });
  EXPECT_EQ(frames, 1);
}

TEST_F(FrameParserTest, AHandlerFailureNeverRepeatsAFrame) {
  FrameParser parser(1024);
  Bytes in = Frame(Body(1, 0));
  Bytes second = Frame(Body(2, 0));
  in.insert(in.end(), second.begin(), second.end());
  std::vector<Bytes> got;
  auto handler = [&](Bytes b) {
    got.push_back(b);
    if (got.size() == 1) throw std::runtime_error("handler broke");
  };
  EXPECT_THROW(parser.Feed(in, handler), std::runtime_error);
  parser.Feed({}, handler);
  EXPECT_EQ(got, (std::vector<Bytes>{Body(1, 0), Body(2, 0)}));
}

}  // namespace
