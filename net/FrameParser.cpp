#include "net/FrameParser.h"

#include <algorithm>

#include <fmt/format.h>

namespace Norvane {

namespace {

constexpr uint64_t kHeader = 4;
constexpr uint64_t kMinBody = 4;  // the message id
// The largest byte count of one buffer, header included.
constexpr uint64_t kFormatLimit = 0x7FFFFFFF;

}  // namespace

FrameParser::FrameParser(uint32_t maxBody)
    : maxBody_(static_cast<uint32_t>(std::min<uint64_t>(maxBody, kFormatLimit - kHeader))) {}

void FrameParser::Feed(std::span<const uint8_t> bytes, const FrameHandler& onFrame) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  uint64_t position = 0;
  // Only the unread tail moves to the front, however the parse ends.
  auto compact = [&] {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(position));
  };
  try {
    // A lone header waits: a body has at least one more byte.
    while (pending_.size() - position > kHeader) {
      const uint8_t* header = pending_.data() + position;
      uint64_t length = (uint64_t{header[0]} << 24) | (uint64_t{header[1]} << 16) |
                        (uint64_t{header[2]} << 8) | uint64_t{header[3]};
      if (length < kMinBody)
        throw ProtocolError(fmt::format("frame length {} is below {}", length, kMinBody));
      if (length > maxBody_)
        throw ProtocolError(
            fmt::format("frame length {} is above the limit of {}", length, maxBody_));
      if (pending_.size() - position < kHeader + length) break;
      const uint8_t* body = header + kHeader;
      std::vector<uint8_t> frame(body, body + length);
      position += kHeader + length;
      onFrame(std::move(frame));
    }
  } catch (const ProtocolError&) {
    pending_.clear();
    throw;
  } catch (...) {
    compact();
    throw;
  }
  compact();
}

}  // namespace Norvane
