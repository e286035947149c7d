/*
 * Runs one accepting thread and one thread per connection, which reads a frame, checks its length
 * and sends it back until the peer closes or an error occurs. The accepting thread alone adds and
 * removes worker entries while the server runs; workers only mark theirs done, and mutex_ guards
 * both the entries and the open descriptors. Stop ends the accepting thread first, then wakes the
 * workers by shutting down their sockets and joins them.
 */
#include "tools/devserver/GameEchoServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace devserver {

namespace {

// Loops because recv may deliver less than asked for. A peer that closes midway gives false, and
// size 0 gives true without a read, so empty bodies work.
bool ReadAll(int fd, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::recv(fd, out + done, size - done, 0);
    if (n == 0) return false;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE and could end the whole
    // process.
    ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

GameEchoServer::GameEchoServer(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST allows only literal addresses, so a name such as localhost throws here.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
    throw std::runtime_error("cannot use the address " + host + ": " + gai_strerror(rc));
  listenFd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  bool ok = listenFd_ >= 0 && ::bind(listenFd_, found->ai_addr, found->ai_addrlen) == 0 &&
            ::listen(listenFd_, 16) == 0;
  ::freeaddrinfo(found);
  if (!ok) {
    std::string reason = std::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    throw std::runtime_error("cannot listen on " + host + ":" + service + ": " + reason);
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof(bound);
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

GameEchoServer::~GameEchoServer() { Stop(); }

void GameEchoServer::Stop() {
  if (stopping_.exchange(true)) return;
  ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listenFd_);
  {
    // No connection can be added now that the accepting thread has been joined. The lock is
    // released before the joins because each worker needs it to finish.
    std::lock_guard lock(mutex_);
    for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
  }
  for (auto& worker : workers_)
    if (worker.thread.joinable()) worker.thread.join();
  workers_.clear();
}

void GameEchoServer::AcceptLoop() {
  while (!stopping_) {
    JoinFinished();
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    // Held until the thread is stored: a worker needs this lock to set done, so JoinFinished never
    // sees a finished entry without its thread.
    std::lock_guard lock(mutex_);
    connections_.push_back(fd);
    Worker& worker = workers_.emplace_back();
    worker.thread = std::thread([this, fd, &worker] { Serve(fd, worker); });
  }
}

void GameEchoServer::JoinFinished() {
  std::list<Worker> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      // Taken before the splice, which moves the entry to the other list and would lead the
      // iterator there.
      auto next = std::next(it);
      if (it->done) finished.splice(finished.end(), workers_, it);
      it = next;
    }
  }
  // Each has only its return left; joined outside the lock that return does not need.
  for (auto& worker : finished) worker.thread.join();
}

void GameEchoServer::Serve(int fd, Worker& self) {
  std::vector<uint8_t> frame;
  for (;;) {
    uint8_t header[4];
    if (!ReadAll(fd, header, 4)) break;
    // Big-endian: the bytes 0, 0, 1, 2 give 258, so the frame takes 262 bytes.
    uint32_t length = uint32_t{header[0]} << 24 | uint32_t{header[1]} << 16 |
                      uint32_t{header[2]} << 8 | uint32_t{header[3]};
    if (length > kMaxBody) break;
    frame.resize(4 + length);
    std::memcpy(frame.data(), header, 4);
    if (!ReadAll(fd, frame.data() + 4, length)) break;
    if (!WriteAll(fd, frame.data(), frame.size())) break;
    ++frames_;
  }
  ::shutdown(fd, SHUT_RDWR);
  // Erasing and closing under one lock keeps Stop from shutting down a descriptor number that has
  // already been reused.
  std::lock_guard lock(mutex_);
  std::erase(connections_, fd);
  ::close(fd);
  self.done = true;
}

}  // namespace devserver
