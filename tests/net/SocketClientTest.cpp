#include "net/SocketClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "net/Protocal.h"
#include "net/internal/EventQueue.h"
#include "tests/fixtures/TcpPeer.h"
#include "tests/net/NetHarness.h"

namespace {

using fixtures::TcpPeer;
using Norvane::ByteBuffer;
using Norvane::Protocal;
using Norvane::SocketClient;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kConnect = Protocal::Connect;
constexpr int32_t kException = Protocal::Exception;
constexpr int32_t kDisconnect = Protocal::Disconnect;

class SocketClientTest : public ::testing::Test {
 protected:
  // Declared before the clients: they go first, while the log is still attached.
  nettest::NetHarness n;
  TcpPeer peer;
  SocketClient client;

  void Connect(TcpPeer& to, SocketClient& c) {
    c.OnRegister();
    c.SendConnectFromIP(to.host(), to.port());
  }
  void ConnectAndWait() {
    size_t before = n.lua->calls.size();
    Connect(peer, client);
    ASSERT_TRUE(n.StepUntilCalls(before + 1));
    ASSERT_EQ(n.lua->calls.back().id, kConnect);
    ASSERT_TRUE(peer.WaitForConnections(1));
  }
  std::string CloseLine(int reason, const std::string& msg, const char* dis) {
    return "socketReason: " + std::to_string(reason) + " Connection was closed:>" + msg +
           " Distype:>" + dis;
  }
};

TEST_F(SocketClientTest, ConnectsOverBothFamiliesAndDeliversFramesInOrder) {
  for (auto family : {TcpPeer::Family::V4, TcpPeer::Family::V6}) {
    SCOPED_TRACE(family == TcpPeer::Family::V4 ? "IPv4" : "IPv6");
    n.lua->calls.clear();
    TcpPeer server(family);
    SocketClient c;
    c.socketReason = -2;
    Connect(server, c);
    ASSERT_TRUE(n.StepUntilCalls(1));
    ASSERT_TRUE(server.WaitForConnections(1));
    EXPECT_TRUE(c.IsConnected());
    const auto& connected = n.lua->calls[0];
    EXPECT_EQ(connected.id, kConnect);
    EXPECT_EQ(connected.buffer->GetTimestamp(), 0);
    EXPECT_EQ(connected.buffer->ReadInt(), -2);
    EXPECT_THROW(connected.buffer->ReadByte(), ByteBuffer::EndOfDataError);

    // Two frames in one write, a negative id, an empty payload.
    Bytes both = TcpPeer::Frame(7, {0, 3, 'a', 'b', 'c'});
    Bytes second = TcpPeer::Frame(-9);
    both.insert(both.end(), second.begin(), second.end());
    server.Send(both);
    ASSERT_TRUE(n.StepUntilCalls(3));
    EXPECT_EQ(n.lua->calls[1].id, 7);
    EXPECT_EQ(n.lua->calls[1].buffer->ReadString(), "abc");
    EXPECT_GT(n.lua->calls[1].buffer->GetTimestamp(), 0);
    EXPECT_EQ(n.lua->calls[2].id, -9);
    EXPECT_THROW(n.lua->calls[2].buffer->ReadByte(), ByteBuffer::EndOfDataError);
  }
}

TEST_F(SocketClientTest, HowTheConnectionEndsDecidesTheOneEvent) {
  struct Case {
    const char* name;
    std::function<void(TcpPeer&)> end;
    int32_t event;
    std::string msg;  // empty: the platform's text
    const char* dis;
    bool peerStillReads = false;
  };
  const Case cases[] = {
      {"peer closes", [](TcpPeer& p) { p.Close(); }, kDisconnect, "bytesRead < 1", "Disconnect"},
      {"peer half-closes", [](TcpPeer& p) { p.ShutdownWrite(); }, kDisconnect, "bytesRead < 1",
       "Disconnect", true},
      {"peer resets", [](TcpPeer& p) { p.Reset(); }, kException, "", "Exception"},
      {"peer closes mid-frame",
       [](TcpPeer& p) {
         Bytes f = TcpPeer::Frame(5, Bytes(100, 1));
         p.Send(Bytes(f.begin(), f.begin() + 50));
         p.Close();
       },
       kDisconnect, "bytesRead < 1", "Disconnect"},
      {"scripts disconnect", [this](TcpPeer&) { client.DisconnectServer("x"); }, kDisconnect, "x",
       "Disconnect", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    n.lua->calls.clear();
    n.h.logs().Clear();
    TcpPeer server;
    client.socketReason = 3;
    Connect(server, client);
    ASSERT_TRUE(n.StepUntilCalls(1));
    ASSERT_TRUE(server.WaitForConnections(1));
    c.end(server);
    ASSERT_TRUE(n.StepUntilCalls(2));
    EXPECT_EQ(n.lua->calls[1].id, c.event);
    EXPECT_EQ(n.lua->calls[1].buffer->ReadInt(), 3);
    EXPECT_FALSE(client.IsConnected());
    // Once closed, nothing more: neither a second close nor the late read reports.
    client.DisconnectServer("again");
    n.Settle();
    EXPECT_EQ(n.Ids(), (std::vector<int32_t>{kConnect, c.event}));
    if (!c.msg.empty()) {
      EXPECT_EQ(n.h.logs().Count(CloseLine(3, c.msg, c.dis)), 1);
    } else {
      EXPECT_EQ(n.h.logs().Count(std::string("Distype:>") + c.dis), 1);
    }
    if (c.peerStillReads) {
      EXPECT_TRUE(server.WaitForClientClose());
    }
  }
}

TEST_F(SocketClientTest, RefusedGivesOne102AndNo101) {
  client.OnRegister();
  client.SendConnectFromIP("127.0.0.1", TcpPeer::ClosedPort());
  ASSERT_TRUE(n.StepUntilCalls(1));
  n.Settle();
  EXPECT_EQ(n.Ids(), std::vector<int32_t>{kException});
  EXPECT_EQ(n.h.logs().Count("Distype:>Exception"), 1);
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(SocketClientTest, InvalidHostsQueueNothing) {
  struct Case {
    std::string host;
    int port;
  };
  for (const auto& c :
       {Case{"", 80}, Case{"127.0.0.1", 0}, Case{"127.0.0.1", 65536}, Case{"127.0.0.1", -1}}) {
    n.h.logs().Clear();
    client.SendConnectFromIP(c.host, c.port);
    EXPECT_EQ(n.h.logs().Count("host invalid"), 1) << c.host << ":" << c.port;
    EXPECT_FALSE(client.IsConnected());
  }
  n.Settle();
  EXPECT_TRUE(n.lua->calls.empty());
}

TEST_F(SocketClientTest, BadFrameLengthsCloseWith102AfterTheGoodFrame) {
  struct Case {
    const char* name;
    Bytes bad;
  };
  const uint32_t above = SocketClient::kMaxFrameBody + 1;
  const Case cases[] = {
      {"zero length", {0, 0, 0, 0, 1}},
      {"body shorter than the id", {0, 0, 0, 3, 1, 2, 3}},
      {"FF FF FF FF", {0xFF, 0xFF, 0xFF, 0xFF, 0}},
      {"above the cap",
       {uint8_t(above >> 24), uint8_t(above >> 16), uint8_t(above >> 8), uint8_t(above), 0, 0, 0,
        1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    n.lua->calls.clear();
    n.h.logs().Clear();
    TcpPeer server;
    Connect(server, client);
    ASSERT_TRUE(n.StepUntilCalls(1));
    ASSERT_TRUE(server.WaitForConnections(1));
    Bytes in = TcpPeer::Frame(42, {9});
    in.insert(in.end(), c.bad.begin(), c.bad.end());
    // More valid frames behind the bad one are never looked at.
    Bytes after = TcpPeer::Frame(43);
    in.insert(in.end(), after.begin(), after.end());
    server.Send(in);
    ASSERT_TRUE(n.StepUntilCalls(3));
    n.Settle();
    EXPECT_EQ(n.Ids(), (std::vector<int32_t>{kConnect, 42, kException}));
    EXPECT_EQ(n.lua->calls[1].buffer->ReadByte(), 9);
    EXPECT_EQ(n.h.logs().Count("OnReceive Exception!--->>>"), 1);
    EXPECT_EQ(n.h.logs().Count(CloseLine(0, "protocol error", "Exception")), 1);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(server.WaitForClientClose());
  }
}

TEST_F(SocketClientTest, FramesInPiecesWithGapsArriveWhole) {
  ConnectAndWait();
  Bytes stream;
  std::vector<Bytes> payloads = {Bytes(1, 1), Bytes(70000 - 4, 2), Bytes(0), Bytes(9000, 3)};
  for (size_t i = 0; i < payloads.size(); ++i) {
    Bytes f = TcpPeer::Frame(static_cast<int32_t>(i), payloads[i]);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // Header bytes alone, then bodies split over several reads.
  peer.SendChunks(Bytes(stream.begin(), stream.begin() + 20), 3, std::chrono::milliseconds(2));
  // Registering again on a live connection keeps what is buffered.
  client.OnRegister();
  peer.SendChunks(Bytes(stream.begin() + 20, stream.end()), 5000, std::chrono::milliseconds(2));
  ASSERT_TRUE(n.StepUntilCalls(1 + payloads.size()));
  for (size_t i = 0; i < payloads.size(); ++i) {
    const auto& call = n.lua->calls[1 + i];
    EXPECT_EQ(call.id, static_cast<int32_t>(i));
    Bytes rest;
    for (size_t k = 0; k < payloads[i].size(); ++k) rest.push_back(call.buffer->ReadByte());
    EXPECT_EQ(rest, payloads[i]);
    EXPECT_THROW(call.buffer->ReadByte(), ByteBuffer::EndOfDataError);
  }
}

TEST_F(SocketClientTest, CloseIsSilent) {
  ConnectAndWait();
  client.Close();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(peer.WaitForClientClose());
  n.Settle();
  EXPECT_EQ(n.Ids(), std::vector<int32_t>{kConnect});
}

TEST_F(SocketClientTest, SendFramesTheBufferAndSpendsIt) {
  // Not connected: dropped, logged, and the buffer is spent all the same.
  auto early = std::make_shared<ByteBuffer>();
  early->WriteInt(1);
  client.SendMessage(early);
  EXPECT_EQ(n.h.logs().Count("client.connected----->>false"), 1);
  EXPECT_THROW(client.SendMessage(early), ByteBuffer::ClosedError);
  EXPECT_THROW(client.SendMessage(std::make_shared<ByteBuffer>(Bytes{1})), ByteBuffer::ModeError);
  EXPECT_THROW(client.SendMessage(nullptr), Norvane::SocketError);

  ConnectAndWait();
  auto a = std::make_shared<ByteBuffer>();
  a->WriteInt(10);
  a->WriteString("hi");
  auto empty = std::make_shared<ByteBuffer>();
  client.SendMessage(a);
  client.SendMessage(empty);
  EXPECT_THROW(a->WriteInt(1), ByteBuffer::ClosedError);
  Bytes expected = {0, 0, 0, 8, 0, 0, 0, 10, 0, 2, 'h', 'i', 0, 0, 0, 0};
  ASSERT_TRUE(peer.WaitForReceived(expected.size()));
  EXPECT_EQ(peer.Received(), expected);
}

TEST_F(SocketClientTest, FramesLeaveWholeAndInOrderWhileThePeerIsNotReading) {
  ConnectAndWait();
  peer.PauseReading();
  constexpr int kFrames = 200;
  constexpr size_t kBody = 64 * 1024;
  for (int i = 0; i < kFrames; ++i) {
    auto b = std::make_shared<ByteBuffer>();
    b->WriteInt(i);
    b->WriteBytes(Bytes(kBody - 8, static_cast<uint8_t>(i)));
    client.SendMessage(b);
  }
  peer.ResumeReading();
  ASSERT_TRUE(peer.WaitForReceived(kFrames * (4 + kBody), std::chrono::seconds(60)));
  Bytes got = peer.Received();
  ASSERT_EQ(got.size(), kFrames * (4 + kBody));
  for (int i = 0; i < kFrames; ++i) {
    ByteBuffer frame(Bytes(got.begin() + i * (4 + kBody), got.begin() + (i + 1) * (4 + kBody)));
    ASSERT_EQ(frame.ReadInt(), static_cast<int32_t>(kBody));
    ASSERT_EQ(frame.ReadInt(), i);
    Bytes body = frame.ReadBytes();
    ASSERT_EQ(body, Bytes(kBody - 8, static_cast<uint8_t>(i))) << "frame " << i;
  }
}

TEST_F(SocketClientTest, AFloodPausesReadingAtTheCapsAndTheDrainResumesIt) {
  using Norvane::internal::Backlog;
  struct Case {
    const char* name;
    size_t payload;
    int frames;
    // Queued once reading has paused: past the cap by at most what one read completes.
    size_t minQueued;
    size_t maxQueued;
  };
  constexpr size_t kSmall = 4 + 4 + 16;  // a 24-byte frame
  constexpr size_t kLarge = 64 * 1024;   // a 64 KiB body
  const Case cases[] = {
      {"8,192 events", 16, 30000, Backlog::kMaxEvents + 1,
       Backlog::kMaxEvents + SocketClient::MAX_READ / kSmall + 1},
      {"4 MiB", kLarge - 4, 200, Backlog::kMaxBytes / kLarge + 1, Backlog::kMaxBytes / kLarge + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    n.lua->calls.clear();
    TcpPeer server;
    Connect(server, client);
    ASSERT_TRUE(n.StepUntilCalls(1));
    ASSERT_TRUE(server.WaitForConnections(1));

    Bytes stream;
    for (int i = 0; i < c.frames; ++i) {
      Bytes frame = TcpPeer::Frame(i, Bytes(c.payload, static_cast<uint8_t>(i)));
      stream.insert(stream.end(), frame.begin(), frame.end());
    }
    std::thread sender([&] { server.Send(stream); });

    // With no drain, reading stops just past the cap and stays stopped.
    ASSERT_TRUE(nettest::NetHarness::WaitQueued(c.minQueued));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    size_t held = Norvane::NetworkManager::QueuedForTests();
    EXPECT_LE(held, c.maxQueued);

    // Each drain resumes reading and delivers no more than one capped batch.
    size_t largestDrain = 0;
    size_t seen = n.lua->calls.size();
    bool all = n.StepUntil([&] {
      largestDrain = std::max(largestDrain, n.lua->calls.size() - seen);
      seen = n.lua->calls.size();
      return seen >= 1 + static_cast<size_t>(c.frames);
    });
    sender.join();
    ASSERT_TRUE(all);
    EXPECT_LE(largestDrain, c.maxQueued);
    for (size_t i = 1; i < n.lua->calls.size(); ++i) {
      const auto& call = n.lua->calls[i];
      ASSERT_EQ(call.id, static_cast<int32_t>(i - 1));
      ASSERT_EQ(call.buffer->ReadByte(), static_cast<uint8_t>(i - 1));
    }
    EXPECT_EQ(n.lua->calls.size(), 1 + static_cast<size_t>(c.frames));
    client.Close();
  }
}

TEST_F(SocketClientTest, ASendPastTheQueueCapIsDroppedWithAnErrorLine) {
  ConnectAndWait();
  peer.PauseReading();
  // The kernel takes what its buffers hold; 64 MiB more wait in the client, then sends fail.
  constexpr int kSends = 100;
  constexpr size_t kBody = 1 << 20;
  std::vector<int> dropped;
  for (int i = 0; i < kSends; ++i) {
    auto b = std::make_shared<ByteBuffer>();
    b->WriteInt(i);
    b->WriteBytes(Bytes(kBody - 8, static_cast<uint8_t>(i)));
    int before = n.h.logs().Count("SendMessage--->>>send queue full");
    client.SendMessage(b);
    EXPECT_THROW(b->WriteInt(0), ByteBuffer::ClosedError);
    if (n.h.logs().Count("SendMessage--->>>send queue full") > before) dropped.push_back(i);
  }
  ASSERT_FALSE(dropped.empty());
  EXPECT_GE(dropped.front(), static_cast<int>(SocketClient::kMaxQueuedSend / (4 + kBody)));
  EXPECT_TRUE(client.IsConnected());

  peer.ResumeReading();
  const size_t frame = 4 + kBody;
  const size_t sent = kSends - dropped.size();
  ASSERT_TRUE(peer.WaitForReceived(sent * frame, std::chrono::seconds(60)));
  Bytes got = peer.Received();
  ASSERT_EQ(got.size(), sent * frame);
  // The frames that went out are whole and in call order.
  int last = -1;
  for (size_t k = 0; k < sent; ++k) {
    ByteBuffer f(Bytes(got.begin() + k * frame, got.begin() + (k + 1) * frame));
    ASSERT_EQ(f.ReadInt(), static_cast<int32_t>(kBody));
    int id = f.ReadInt();
    ASSERT_GT(id, last);
    ASSERT_EQ(std::count(dropped.begin(), dropped.end(), id), 0);
    ASSERT_EQ(f.ReadBytes(), Bytes(kBody - 8, static_cast<uint8_t>(id)));
    last = id;
  }
}

TEST_F(SocketClientTest, ALateReadOfTheOldConnectionNeverReachesTheNewOne) {
  ConnectAndWait();
  // Half a frame on the old connection, then the client moves on.
  Bytes f = TcpPeer::Frame(1, Bytes(20, 1));
  peer.Send(Bytes(f.begin(), f.begin() + 10));
  TcpPeer next;
  client.SendConnectFromIP(next.host(), next.port());
  ASSERT_TRUE(n.StepUntilCalls(2));
  ASSERT_TRUE(next.WaitForConnections(1));
  // The old peer finishes its frame and resets: nothing of it may show. The client may
  // already have closed that connection, so the peer's send can find a broken pipe.
  try {
    peer.Send(Bytes(f.begin() + 10, f.end()));
    peer.Reset();
  } catch (const std::exception&) {
  }
  next.Send(TcpPeer::Frame(2, {5}));
  ASSERT_TRUE(n.StepUntilCalls(3));
  n.Settle();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{kConnect, kConnect, 2}));
  EXPECT_EQ(n.lua->calls[2].buffer->ReadByte(), 5);
  EXPECT_TRUE(client.IsConnected());
}

TEST_F(SocketClientTest, ConnectCloseReconnectLoop) {
  constexpr int kRounds = 40;
  for (int i = 0; i < kRounds; ++i) {
    Connect(peer, client);
    if (i % 2 == 0) {
      ASSERT_TRUE(n.StepUntil([&] { return client.IsConnected(); }));
    }
    if (i % 3 == 0) {
      auto b = std::make_shared<ByteBuffer>();
      b->WriteInt(i);
      client.SendMessage(b);
    }
    if (i % 4 == 1) n.h.Step();
    client.Close();
  }
  Connect(peer, client);
  ASSERT_TRUE(n.StepUntil([&] { return client.IsConnected(); }));
  ASSERT_TRUE(peer.WaitForConnections(kRounds / 2 + 1));
  n.Settle();
  size_t before = n.lua->calls.size();
  peer.Send(TcpPeer::Frame(77));
  ASSERT_TRUE(n.StepUntilCalls(before + 1));
  EXPECT_EQ(n.lua->calls.back().id, 77);
  // Silent closes only: no 102 or 103 from any round.
  EXPECT_EQ(n.lua->Count(kException) + n.lua->Count(kDisconnect), 0);
  EXPECT_GE(n.lua->Count(kConnect), kRounds / 2 + 1);
}

}  // namespace
