// The game server's byte stream cut into frames (net/FrameParser), with the socket client's
// limit. Input: a count byte, that many chunk sizes, a byte saying after how many frames the
// handler throws (0: never), then the stream. Fed in those chunk sizes, with the handler
// throwing, the stream must give the same frames and fail at the same place as fed whole.

#include <algorithm>
#include <span>
#include <vector>

#include "net/FrameParser.h"
#include "net/SocketClient.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Frame = std::vector<uint8_t>;

struct Outcome {
  std::vector<Frame> frames;
  bool failed = false;
  size_t buffered = 0;
};

class HandlerThrew {};

// Feeds `stream` in the given chunk sizes (cycled; all zero feeds it whole). A handler that
// throws is answered as the socket client's caller would: feed nothing until it passes.
Outcome Parse(std::span<const uint8_t> stream, const std::vector<size_t>& chunks, int throwEvery) {
  Norvane::FrameParser parser(Norvane::SocketClient::kMaxFrameBody);
  Outcome out;
  auto onFrame = [&](Frame body) {
    fuzz::Check(body.size() >= 4 && body.size() <= Norvane::SocketClient::kMaxFrameBody,
                "a frame outside the body limits was handed over");
    out.frames.push_back(std::move(body));
    if (throwEvery > 0 && out.frames.size() % throwEvery == 0) throw HandlerThrew();
  };
  auto feed = [&](std::span<const uint8_t> piece) {
    for (;;) {
      try {
        parser.Feed(piece, onFrame);
        return true;
      } catch (const HandlerThrew&) {
        piece = {};
      } catch (const Norvane::ProtocolError&) {
        fuzz::Check(parser.buffered() == 0, "bytes stayed buffered after a protocol error");
        return false;
      }
    }
  };
  size_t at = 0, next = 0;
  bool whole = chunks.empty();
  while (at < stream.size()) {
    size_t size =
        whole ? stream.size() : std::min(chunks[next++ % chunks.size()], stream.size() - at);
    if (!feed(stream.subspan(at, size))) {
      out.failed = true;
      return out;
    }
    at += size;
  }
  out.buffered = parser.buffered();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputReader input(data, size);
  std::vector<size_t> chunks(input.Byte() % 16);
  bool anyBytes = false;
  for (size_t& c : chunks) {
    c = input.Byte();
    anyBytes = anyBytes || c > 0;
  }
  if (!anyBytes) chunks.clear();
  int throwEvery = input.Byte() % 8;
  std::string_view rest = input.Rest();
  std::span<const uint8_t> stream(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());

  Outcome whole = Parse(stream, {}, 0);
  Outcome pieces = Parse(stream, chunks, throwEvery);
  fuzz::Check(pieces.frames == whole.frames, "chunking changed the frames");
  fuzz::Check(pieces.failed == whole.failed, "chunking changed whether the stream fails");
  fuzz::Check(pieces.buffered == whole.buffered, "chunking changed what stays buffered");
  return 0;
}
