#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

// A game-server peer for local runs: accepts TCP connections on loopback and sends every
// frame (4-byte big-endian length + body) back unchanged, one thread per connection. A frame
// longer than the cap ends that connection. Threads of ended connections are joined as new
// ones come in, so a long run holds only the threads of its live connections.
class GameEchoServer {
 public:
  static constexpr uint32_t kMaxBody = 16u << 20;

  // Binds now (port 0: any free port); throws std::runtime_error with the reason.
  GameEchoServer(const std::string& host, uint16_t port);
  ~GameEchoServer();
  GameEchoServer(const GameEchoServer&) = delete;
  GameEchoServer& operator=(const GameEchoServer&) = delete;

  uint16_t port() const { return port_; }
  uint64_t framesEchoed() const { return frames_.load(); }
  void Stop();

 private:
  struct Worker {
    std::thread thread;
    bool done = false;  // guarded by mutex_
  };

  void AcceptLoop();
  void Serve(int fd, Worker& self);
  void JoinFinished();

  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> frames_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<int> connections_;
  std::list<Worker> workers_;  // stable addresses: each thread marks its own entry done
};

}  // namespace devserver
