/*
 * Runs a ResourceServer on a loopback port over a temporary folder and talks to it with
 * hand-written HTTP requests. Fetch opens one connection per request and reads to the close;
 * RawClient is used directly where a test looks at headers or at a connection that stays open. The
 * server reports requests through the sink of LogLines. Tests that check the log wait for the
 * expected number of lines first, because a line may come after the client has its answer.
 */
#include "tools/devserver/ResourceServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppConst.h"
#include "engine/io/AtomicFile.h"
#include "tests/fixtures/TempDir.h"

namespace {

using devserver::ResourceFaults;
using devserver::ResourceServer;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kRoot(ResourceServer::kRootPath);

void Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  engine::io::WriteFile(file, bytes);
}

// Flips every bit, so 'f' (0x66) becomes 0x99. The length stays the same and a second call
// restores the input.
std::string Inverted(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
  return bytes;
}

// The server's request log as it grows.
class LogLines {
 public:
  // The returned function keeps a pointer to this object, so the LogLines must outlive the server
  // that logs into it.
  ResourceServer::Log Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
      changed_.notify_all();
    };
  }
  // The lines once there are `count` of them (bounded wait).
  std::vector<std::string> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // A timeout is not reported here: the lines so far are returned, and the caller's comparison
    // then shows which are missing.
    changed_.wait_for(lock, 10s, [&] { return lines_.size() >= count; });
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// One HTTP/1.1 exchange over a raw socket, so requests go out exactly as written.
class RawClient {
 public:
  explicit RawClient(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
      throw std::runtime_error("cannot connect");
  }
  ~RawClient() { ::close(fd_); }

  // "Connection: close" asks the server to end the connection after its answer, which is what lets
  // ReadAll return true. Each header line in `extra` must bring its own CRLF, since only the blank
  // line that ends the head is added after it.
  void Send(const std::string& method, const std::string& target, const std::string& extra = "") {
    const std::string request = method + " " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                                "Content-Length: 0\r\n" +
                                extra + "\r\n";
    ASSERT_EQ(::send(fd_, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
  }
  // Reads until the server closes (true) or `idle` passes without a byte (false).
  bool ReadAll(std::chrono::milliseconds idle = 10s) {
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      // The wait starts afresh for each read, so `idle` limits the silence between bytes and not
      // the whole transfer.
      if (::poll(&ready, 1, static_cast<int>(idle.count())) <= 0) return false;
      char buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // A reset counts as closed just like an orderly end, so bytes received before a broken-off
      // answer are kept.
      if (n <= 0) return true;
      received_.append(buffer, static_cast<size_t>(n));
    }
  }
  // In "HTTP/1.1 200 OK" the code is the three characters from offset 9. An answer too short to
  // hold it gives 0.
  int status() const { return received_.size() > 12 ? std::stoi(received_.substr(9, 3)) : 0; }
  std::string Header(const std::string& name) const {
    const size_t at = received_.find("\r\n" + name + ": ");
    // A match beyond the blank line belongs to the body and is not a header. The name is matched
    // with its exact case.
    if (at == std::string::npos || at > received_.find("\r\n\r\n")) return "";
    // The 4 covers the leading CRLF and the ": " after the name, so for Content-Length the value
    // starts 18 characters past the match.
    const size_t start = at + name.size() + 4;
    return received_.substr(start, received_.find("\r\n", start) - start);
  }
  // Everything after the first blank line, exactly as received; empty while the head is
  // incomplete.
  std::string body() const {
    const size_t end = received_.find("\r\n\r\n");
    return end == std::string::npos ? "" : received_.substr(end + 4);
  }

 private:
  int fd_;
  std::string received_;
};

struct Reply {
  int status;
  std::string body;
  bool closed;
};

Reply Fetch(uint16_t port, const std::string& target, const std::string& method = "GET",
            const std::string& extra = "") {
  RawClient client(port);
  client.Send(method, target, extra);
  const bool closed = client.ReadAll();
  return {client.status(), client.body(), closed};
}

class ResourceServerTest : public ::testing::Test {
 protected:
  ResourceServerTest() {
    Write(folder() / "Version.txt", "framework-1.0.0\r\ncommon-2\r\n");
    Write(folder() / "common/files.txt", "Common/a b.txt|x|5\n");
    Write(folder() / "Common/a b.txt", "hello");
    // i * 7 alone would repeat every 256 bytes. Adding i / 251 shifts each round, so a block sent
    // twice or from a wrong offset changes the content.
    for (size_t i = 0; i < 300'000; ++i) big_ += static_cast<char>(i * 7 + i / 251);
    Write(folder() / "big.bin", big_);
    Write(folder() / "empty.bin", "");
    // Lies beside the served folder, as the target that the path escapes in the tests try to
    // reach.
    Write(dir_.path() / "secret.txt", "outside");
  }
  fs::path folder() const { return dir_.path() / "resources"; }
  // Port 0 lets the system pick a free port, which the tests read back with port(). The server is
  // a local of the test, so it is gone before the folder and the log of the fixture.
  std::unique_ptr<ResourceServer> Start(ResourceFaults faults = {}) {
    return std::make_unique<ResourceServer>(folder(), "127.0.0.1", 0, std::move(faults),
                                            log_.Sink());
  }

  fixtures::TempDir dir_;
  std::string big_;
  LogLines log_;
};

TEST_F(ResourceServerTest, TheRootPathIsWhereTheShellLooksForResources) {
  // Cuts the base URL off the resource URL and puts the slash back in front, so the server's root
  // follows the shell's constants if either changes.
  EXPECT_EQ(kRoot, "/" + Norvane::AppConst::WebUrlRes.substr(Norvane::AppConst::WebUrl.size()));
}

TEST_F(ResourceServerTest, ServesFilesAndRefusesWhatIsNotThereOrLeavesTheFolder) {
  auto server = Start();
  struct Row {
    std::string method;
    std::string target;
    int status;
    std::string body;
    std::string header = "";
  };
  // The Range rows expect the whole file with status 200, even for a start past the end. A folder
  // is "not found" like a missing file, while a path with ".." or an empty segment is a bad path,
  // whether its dots and slashes are plain or percent-encoded.
  const Row rows[] = {
      {"GET", kRoot + "Version.txt", 200, "framework-1.0.0\r\ncommon-2\r\n"},
      {"GET", kRoot + "Common/a%20b.txt", 200, "hello"},
      {"GET", kRoot + "big.bin", 200, big_},
      {"GET", kRoot + "empty.bin", 200, ""},
      {"HEAD", kRoot + "Version.txt", 200, ""},
      {"GET", kRoot + "Version.txt", 200, "framework-1.0.0\r\ncommon-2\r\n",
       "Range: bytes=0-3\r\n"},
      {"GET", kRoot + "Version.txt", 200, "framework-1.0.0\r\ncommon-2\r\n",
       "Range: bytes=900-\r\n"},
      {"GET", kRoot + "missing.txt", 404, "not found"},
      {"GET", kRoot + "Common", 404, "not found"},
      {"GET", kRoot, 404, "not found"},
      {"GET", "/Version.txt", 404, "not found"},
      {"GET", kRoot + "../secret.txt", 400, "bad path"},
      {"GET", kRoot + "%2e%2e/secret.txt", 400, "bad path"},
      {"GET", kRoot + "Common/..%2F..%2Fsecret.txt", 400, "bad path"},
      {"GET", kRoot + "Common//a%20b.txt", 400, "bad path"},
      {"POST", kRoot + "Version.txt", 405, "method not allowed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.method + " " + row.target);
    const Reply reply = Fetch(server->port(), row.target, row.method, row.header);
    EXPECT_TRUE(reply.closed);
    EXPECT_EQ(reply.status, row.status);
    // Compared inside EXPECT_TRUE so that a mismatch in the 300000-byte file prints only its first
    // 100 bytes.
    EXPECT_TRUE(reply.body == row.body) << reply.body.substr(0, 100);
  }
  // Targets are logged percent-decoded, so the plain and the encoded "../secret.txt" give the same
  // line. The last number is the count of body bytes sent: 27 for GET of Version.txt, 0 for HEAD,
  // 9 for "not found".
  const std::vector<std::string> expected{
      "GET " + kRoot + "Version.txt 200 27",
      "GET " + kRoot + "Common/a b.txt 200 5",
      "GET " + kRoot + "big.bin 200 300000",
      "GET " + kRoot + "empty.bin 200 0",
      "HEAD " + kRoot + "Version.txt 200 0",
      "GET " + kRoot + "Version.txt 200 27",
      "GET " + kRoot + "Version.txt 200 27",
      "GET " + kRoot + "missing.txt 404 9",
      "GET " + kRoot + "Common 404 9",
      "GET " + kRoot + " 404 9",
      "GET /Version.txt 404 9",
      "GET " + kRoot + "../secret.txt 400 8",
      "GET " + kRoot + "../secret.txt 400 8",
      "GET " + kRoot + "Common/../../secret.txt 400 8",
      "GET " + kRoot + "Common//a b.txt 400 8",
      "POST " + kRoot + "Version.txt 405 18",
  };
  EXPECT_EQ(log_.WaitFor(expected.size()), expected);
  EXPECT_EQ(server->requests(), expected.size());
}

TEST_F(ResourceServerTest, FaultRoutesFailTruncateCorruptAndStallTheirPaths) {
  ResourceFaults faults;
  faults.Add("--fail", "common/files.txt:503:2");
  faults.Add("--fail", "nowhere.txt:404");
  faults.Add("--truncate", "big.bin");
  faults.Add("--corrupt", "Version.txt");
  faults.Add("--stall", "Common/a b.txt");
  auto server = Start(std::move(faults));
  const uint16_t port = server->port();

  // The count of 2 uses up two failures, and the third request gets the file.
  for (int status : {503, 503, 200})
    EXPECT_EQ(Fetch(port, kRoot + "common/files.txt").status, status);
  EXPECT_EQ(Fetch(port, kRoot + "nowhere.txt").status, 404);
  EXPECT_EQ(Fetch(port, kRoot + "Version.txt").body, Inverted("framework-1.0.0\r\ncommon-2\r\n"));

  RawClient truncated(port);
  truncated.Send("GET", kRoot + "big.bin");
  EXPECT_TRUE(truncated.ReadAll());
  // The head announces the full length, but only half of the body follows before the close, so a
  // client can notice the cut by comparing the two.
  EXPECT_EQ(truncated.Header("Content-Length"), "300000");
  EXPECT_EQ(truncated.body(), big_.substr(0, 150'000));

  {
    // The block ends this connection before the log is compared; the stalled answer is logged only
    // once the client has gone.
    RawClient stalled(port);
    stalled.Send("GET", kRoot + "Common/a%20b.txt");
    EXPECT_FALSE(stalled.ReadAll(300ms));  // the headers, then silence
    EXPECT_EQ(stalled.status(), 200);
    EXPECT_EQ(stalled.Header("Content-Length"), "5");
    EXPECT_EQ(stalled.body(), "");
  }  // the client gives up: the server lets go of the answer and logs it
  const std::vector<std::string> expected{
      "GET " + kRoot + "common/files.txt 503 9 fail 1 of 2",
      "GET " + kRoot + "common/files.txt 503 9 fail 2 of 2",
      "GET " + kRoot + "common/files.txt 200 19",
      "GET " + kRoot + "nowhere.txt 404 9 fail",
      "GET " + kRoot + "Version.txt 200 27 corrupted",
      "GET " + kRoot + "big.bin 200 150000 truncated",
      "GET " + kRoot + "Common/a b.txt 200 0 stalled",
  };
  EXPECT_EQ(log_.WaitFor(expected.size()), expected);

  // A stall still held when the server stops is broken off.
  RawClient held(port);
  held.Send("GET", kRoot + "Common/a%20b.txt");
  EXPECT_FALSE(held.ReadAll(100ms));
  server->Stop();
  // The same connection that was silent before Stop() now reports its end, which shows that
  // stopping does not leave held answers open.
  EXPECT_TRUE(held.ReadAll());
}

TEST_F(ResourceServerTest, SlowPacesEveryAnswer) {
  ResourceFaults faults;
  faults.Add("--slow", "2000");
  Write(folder() / "paced.bin", std::string(600, 'p'));
  auto server = Start(std::move(faults));
  // Taken before the request, so the measured time covers the whole answer. At the set rate it
  // lasts about 300 ms, and the bound of 250 ms leaves some room for how the pacing is split up.
  const auto started = std::chrono::steady_clock::now();
  const Reply reply = Fetch(server->port(), kRoot + "paced.bin");
  EXPECT_EQ(reply.body, std::string(600, 'p'));
  EXPECT_GE(std::chrono::steady_clock::now() - started, 250ms);  // 600 bytes at 2000 a second
}

TEST_F(ResourceServerTest, AMissingFolderOrATakenPortIsRefused) {
  EXPECT_THROW(ResourceServer(dir_.path() / "none", "127.0.0.1", 0, {}, {}), std::runtime_error);
  // This server must stay alive through the next line, since it is what keeps the port taken.
  auto server = Start();
  EXPECT_THROW(ResourceServer(folder(), "127.0.0.1", server->port(), {}, {}), std::runtime_error);
}

}  // namespace
