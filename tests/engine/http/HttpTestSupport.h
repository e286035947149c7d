#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/http/StreamRequest.h"
#include "tests/fixtures/FrameHarness.h"
#include "tests/fixtures/ManualHttpClock.h"

namespace http_test {

// Steps frames until `done` holds, giving the worker real time between frames. Bounded,
// so a lost completion fails the test instead of hanging it.
template <class Predicate>
bool StepUntil(fixtures::FrameHarness& harness, Predicate done, int maxFrames = 10000) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// As StepUntil, moving the HTTP clock on by `perFrame` every frame (a few real
// milliseconds apart), so time-outs come due while bytes still trickle in.
template <class Predicate>
bool StepAndAdvanceUntil(fixtures::FrameHarness& harness, fixtures::ManualHttpClock& clock,
                         std::chrono::milliseconds perFrame, Predicate done, int maxFrames = 400) {
  for (int frame = 0; frame < maxFrames; ++frame) {
    if (done()) return true;
    clock.Advance(perFrame);
    harness.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  return done();
}

// Waits (bounded, no frame) until the worker has posted something.
inline bool WaitForPosted(engine::MainThreadQueue& queue) {
  for (int i = 0; i < 10000 && queue.Empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !queue.Empty();
}

inline std::string Pattern(size_t size, unsigned seed = 13) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * seed + i / 509) & 0xff);
  return bytes;
}

// What a stream's handlers saw, in the order they saw it.
struct Recorder {
  std::vector<std::string>
      events;  // "headers", "chunk" (runs of chunks as one), "retry", "finished"
  std::vector<std::string> retryReasons;
  std::string body;
  size_t largestChunk = 0;
  int chunks = 0;

  engine::http::StreamHandlers Handlers() {
    engine::http::StreamHandlers handlers;
    handlers.onHeaders = [this](engine::http::StreamRequest&) { events.push_back("headers"); };
    handlers.onChunk = [this](engine::http::StreamRequest&, std::string_view chunk) {
      if (events.empty() || events.back() != "chunk") events.push_back("chunk");
      body.append(chunk);
      largestChunk = std::max(largestChunk, chunk.size());
      ++chunks;
    };
    handlers.onFinished = [this](engine::http::StreamRequest&) { events.push_back("finished"); };
    return handlers;
  }
  // The same, and restarting on a retry.
  engine::http::StreamHandlers RestartingHandlers() {
    engine::http::StreamHandlers handlers = Handlers();
    handlers.onRetry = [this](engine::http::StreamRequest&, const std::string& reason) {
      events.push_back("retry");
      retryReasons.push_back(reason);
      body.clear();
    };
    return handlers;
  }
};

// A loopback port that is bound but never listens, so connecting to it is refused.
class RefusingPort {
 public:
  RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_;
  int port_ = 0;
};

// A loopback port whose listen queue is full and never drained: a new connection gets no
// answer to its handshake, so connecting to it hangs.
class UnansweredPort {
 public:
  UnansweredPort() : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 0);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int& filler : fillers_) {
      filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~UnansweredPort() {
    for (int filler : fillers_) ::close(filler);
    ::close(listener_);
  }
  UnansweredPort(const UnansweredPort&) = delete;
  UnansweredPort& operator=(const UnansweredPort&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int listener_;
  int fillers_[4] = {};
  int port_ = 0;
};

}  // namespace http_test
