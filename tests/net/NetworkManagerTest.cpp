#include "net/NetworkManager.h"

#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "core/Util.h"
#include "net/Protocal.h"
#include "tests/fixtures/TcpPeer.h"
#include "tests/net/NetHarness.h"

namespace {

using fixtures::TcpPeer;
using Norvane::AppConst;
using Norvane::ByteBuffer;
using Norvane::NetworkManager;
using Norvane::Protocal;

std::shared_ptr<ByteBuffer> Holding(int32_t value) {
  ByteBuffer w;
  w.WriteInt(value);
  return std::make_shared<ByteBuffer>(w.ToBytes());
}

class NetworkManagerTest : public ::testing::Test {
 protected:
  nettest::NetHarness n;
};

TEST_F(NetworkManagerTest, EventsQueuedBetweenFramesComeNextFrameInOrder) {
  auto first = Holding(1);
  NetworkManager::AddEvent(5000, first);
  NetworkManager::AddEvent(7, Holding(2));
  NetworkManager::AddEvent(-3, Holding(3));
  n.h.Step();
  ASSERT_EQ(n.Ids(), (std::vector<int32_t>{5000, 7, -3}));
  EXPECT_EQ(n.lua->calls[0].buffer, first);
  EXPECT_EQ(n.lua->calls[2].buffer->ReadInt(), 3);
  n.h.Step();
  EXPECT_EQ(n.lua->calls.size(), 3u);
}

TEST_F(NetworkManagerTest, EventsAddedDuringTheDrainWaitForTheNextFrame) {
  n.lua->onCall = [](const nettest::RecordingLua::Call& call) {
    if (call.id < 3) NetworkManager::AddEvent(call.id + 10, Holding(0));
  };
  NetworkManager::AddEvent(1, Holding(0));
  NetworkManager::AddEvent(2, Holding(0));
  n.h.Step();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{1, 2}));
  n.h.Step();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{1, 2, 11, 12}));
}

TEST_F(NetworkManagerTest, AFailingCallConsumesItsEventAndTheRestWait) {
  n.lua->onCall = [](const nettest::RecordingLua::Call& call) {
    if (call.id == 2) throw std::runtime_error("OnSocket broke");
  };
  for (int id : {1, 2, 3, 4}) NetworkManager::AddEvent(id, Holding(0));
  n.h.Step();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(n.h.logs().Count("OnSocket broke"), 1);
  n.h.Step();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(NetworkManagerTest, WithoutAScriptHostTheQueueIsStillEmptied) {
  n.net->luaManager.reset();
  NetworkManager::AddEvent(1, Holding(0));
  n.h.Step();
  n.net->luaManager = engine::Ref<Norvane::LuaManager>(n.lua.get());
  n.h.Step();
  EXPECT_TRUE(n.lua->calls.empty());
}

TEST_F(NetworkManagerTest, DrivesTheServerConnection) {
  TcpPeer peer;
  AppConst::SocketAddress = peer.host();
  AppConst::SocketPort = peer.port();
  EXPECT_FALSE(n.net->IsConnected());
  n.net->SendConnect();
  ASSERT_TRUE(n.StepUntilCalls(1));
  EXPECT_EQ(nettest::ReasonOf(n.lua->calls[0]), 0);
  EXPECT_TRUE(n.net->IsConnected());
  ASSERT_TRUE(peer.WaitForConnections(1));

  // A new connect ends the old connection without an event.
  peer.Send(TcpPeer::Frame(9));
  ASSERT_TRUE(n.StepUntilCalls(2));
  n.net->SendConnect();
  ASSERT_TRUE(n.StepUntilCalls(3));
  EXPECT_TRUE(peer.WaitForClientClose(0));
  ASSERT_TRUE(peer.WaitForConnections(2));

  auto msg = std::make_shared<ByteBuffer>();
  msg->WriteShort(513);
  n.net->SendMessage(msg);
  ASSERT_TRUE(peer.WaitForReceived(6));
  EXPECT_EQ(peer.Received(), (TcpPeer::Bytes{0, 0, 0, 2, 2, 1}));

  n.net->CloseConnect();
  EXPECT_TRUE(peer.WaitForClientClose());
  n.Settle();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{Protocal::Connect, 9, Protocal::Connect}));

  n.net->SendConnect();
  ASSERT_TRUE(n.StepUntilCalls(4));
  n.net->DisconnectServer("x");
  ASSERT_TRUE(n.StepUntilCalls(5));
  n.Settle();
  EXPECT_EQ(n.Ids(), (std::vector<int32_t>{Protocal::Connect, 9, Protocal::Connect,
                                           Protocal::Connect, Protocal::Disconnect}));
}

TEST_F(NetworkManagerTest, EventsLeaveInTheOrderTheyWereQueuedWhicheverThreadQueuedThem) {
  TcpPeer peer;
  AppConst::SocketAddress = peer.host();
  AppConst::SocketPort = peer.port();
  n.net->SendConnect();
  ASSERT_TRUE(n.StepUntilCalls(1));
  ASSERT_TRUE(peer.WaitForConnections(1));

  // The I/O thread queues a burst, then the main thread queues its own event, and again,
  // with no drain in between: one drain must give them back in that order.
  constexpr int kRounds = 5;
  constexpr int kBurst = 20;
  std::vector<int32_t> expected = {Protocal::Connect};
  size_t queued = 0;
  for (int round = 0; round <= kRounds; ++round) {
    TcpPeer::Bytes burst;
    for (int i = 0; i < kBurst; ++i) {
      int32_t id = 1000 + round * kBurst + i;
      TcpPeer::Bytes frame = TcpPeer::Frame(id);
      burst.insert(burst.end(), frame.begin(), frame.end());
      expected.push_back(id);
    }
    peer.Send(burst);
    queued += kBurst;
    ASSERT_TRUE(nettest::NetHarness::WaitQueued(queued));
    if (round < kRounds) {
      NetworkManager::AddEvent(5000 + round, Holding(round));
    } else {
      n.net->DisconnectServer("x");
    }
    expected.push_back(round < kRounds ? 5000 + round : Protocal::Disconnect);
    ++queued;
  }
  n.h.Step();
  EXPECT_EQ(n.Ids(), expected);
  n.Settle();
  EXPECT_EQ(n.lua->calls.size(), expected.size());
}

TEST_F(NetworkManagerTest, DestructionClosesAndSaysSo) {
  TcpPeer peer;
  AppConst::SocketAddress = peer.host();
  AppConst::SocketPort = peer.port();
  n.net->SendConnect();
  ASSERT_TRUE(n.StepUntilCalls(1));
  n.h.scene().Destroy(*n.net);
  n.h.Step();
  EXPECT_FALSE(n.net);
  EXPECT_TRUE(peer.WaitForClientClose());
  EXPECT_EQ(n.h.logs().Count("~NetworkManager was destroy"), 1);
}

}  // namespace
