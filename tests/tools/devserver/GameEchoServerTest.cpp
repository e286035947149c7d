#include "tools/devserver/GameEchoServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

// The process's virtual size: every thread left unjoined keeps its stack mapped.
size_t VirtualBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

int ConnectTo(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool EchoOnce(int fd) {
  const uint8_t frame[] = {0, 0, 0, 4, 0, 0, 0, 7};
  uint8_t back[sizeof(frame)];
  if (::send(fd, frame, sizeof(frame), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(frame)))
    return false;
  size_t got = 0;
  while (got < sizeof(back)) {
    ssize_t n = ::recv(fd, back + got, sizeof(back) - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return std::equal(std::begin(frame), std::end(frame), std::begin(back));
}

TEST(GameEchoServerTest, ThreadsOfEndedConnectionsDoNotPileUp) {
  devserver::GameEchoServer server("127.0.0.1", 0);
  // Warm up the thread stack cache, so what stays mapped is measured against it.
  for (int i = 0; i < 20; ++i) {
    int fd = ConnectTo(server.port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(EchoOnce(fd));
    ::close(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  size_t before = VirtualBytes();

  // Unjoined, 500 threads would keep about 4 GB of stacks mapped.
  constexpr int kConnections = 500;
  for (int i = 0; i < kConnections; ++i) {
    int fd = ConnectTo(server.port());
    ASSERT_GE(fd, 0) << "connection " << i;
    ASSERT_TRUE(EchoOnce(fd)) << "connection " << i;
    ::close(fd);
  }
  constexpr size_t kSlack = size_t{256} << 20;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The server counts a frame after its write, so the last count may trail the echo.
  auto settled = [&] {
    return VirtualBytes() <= before + kSlack && server.framesEchoed() == 20u + kConnections;
  };
  while (!settled() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LE(VirtualBytes(), before + kSlack);
  EXPECT_EQ(server.framesEchoed(), 20u + kConnections);

  // Still serving afterwards.
  int fd = ConnectTo(server.port());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(EchoOnce(fd));
  ::close(fd);
}

}  // namespace
