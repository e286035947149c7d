#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/fixtures/FrameHarness.h"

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

// Waits (bounded, no frame) until the worker has posted something.
inline bool WaitForPosted(engine::MainThreadQueue& queue) {
  for (int i = 0; i < 10000 && queue.Empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !queue.Empty();
}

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

 private:
  int fd_;
  int port_ = 0;
};

}  // namespace http_test
