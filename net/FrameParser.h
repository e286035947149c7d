#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace Norvane {

// A declared frame length that no frame may have.
class ProtocolError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Cuts the game server's byte stream into frames: a 4-byte big-endian body length, then
// the body, which starts with a 4-byte message id. Bytes of a frame that has not fully
// arrived stay buffered, header included, until the rest comes.
class FrameParser {
 public:
  using FrameHandler = std::function<void(std::vector<uint8_t> body)>;

  // Bodies longer than `maxBody` are protocol errors.
  explicit FrameParser(uint32_t maxBody);

  // Appends `bytes` and hands every complete body to `onFrame`, in order. A length below 4
  // or above the limit raises ProtocolError after the frames before it were handed over;
  // the buffered bytes are dropped then, so nothing is parsed twice.
  void Feed(std::span<const uint8_t> bytes, const FrameHandler& onFrame);

  void Clear() { pending_.clear(); }
  size_t buffered() const { return pending_.size(); }

 private:
  uint32_t maxBody_;
  std::vector<uint8_t> pending_;
};

}  // namespace Norvane
