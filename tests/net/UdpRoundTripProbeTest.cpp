#include "net/UdpRoundTripProbe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "core/AppConst.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "net/NetComponents.h"
#include "tests/fixtures/ShellHarness.h"
#include "tests/fixtures/UdpPeer.h"

namespace {

using fixtures::UdpPeer;
using Norvane::AppConst;
using namespace std::chrono_literals;

const UdpPeer::Bytes kPing = {0x77};

class UdpRoundTripProbeTest : public ::testing::Test {
 protected:
  UdpRoundTripProbeTest() { AppConst::UdpProbeAddress = "127.0.0.1"; }

  // A probe on its own object, sending to the echo; its text starts as "-".
  UdpRoundTripProbe& AddProbe(uint16_t localPort, bool withText = true) {
    engine::SceneObject& object = h.scene().CreateObject("Probe");
    probeObject = &object;
    if (withText) {
      text = &object.AddComponent<engine::ui::Text>();
      text->text = "-";
    }
    auto& probe = object.AddComponent<UdpRoundTripProbe>();
    probe.txt = text;
    probe.UsePortsForTests(localPort, echo.port());
    return probe;
  }
  std::string Shown() const { return text->text; }
  // Frames that do not move the clock, until `done` or a bounded real-time wait.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 5s) {
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      h.engine().Step();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  // Steps 1/30 s frames until the echo has a datagram; none within `seconds` of game time.
  std::optional<UdpPeer::Datagram> StepUntilPing(double seconds = 1.5) {
    for (double t = 0; t < seconds; t += 1.0 / 30) {
      h.Step();
      if (auto d = echo.Receive(0ms)) return d;
    }
    return echo.Receive(50ms);
  }

  fixtures::ShellHarness h;
  UdpPeer echo;
  engine::SceneObject* probeObject = nullptr;
  engine::Ref<engine::ui::Text> text;
};

TEST_F(UdpRoundTripProbeTest, ShowsTheRoundTripOfEachAnswerFromTheProbeAddress) {
  const uint16_t port = UdpPeer::FreePort();
  AddProbe(port);
  h.Step();
  EXPECT_EQ(Shown(), "0");

  // An answer before the first send is no answer.
  echo.SendTo(port, kPing);
  EXPECT_FALSE(FramesUntil([&] { return Shown() != "0"; }, 100ms));

  // The first datagram leaves one second after start, from the local port.
  h.Step(25);
  EXPECT_FALSE(echo.Receive(20ms));
  auto ping = StepUntilPing();
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->bytes, kPing);
  EXPECT_EQ(ping->fromPort, port);
  EXPECT_EQ(Shown(), "0");

  h.Advance(0.0355);
  echo.Reply(kPing);
  EXPECT_TRUE(FramesUntil([&] { return Shown() == "35.5"; })) << Shown();

  // A second answer to the same send counts; a stranger's datagram does not, and any
  // port of the probe address does.
  UdpPeer stranger("127.0.0.2");
  UdpPeer otherPort("127.0.0.1");
  h.Advance(0.010);
  echo.Reply(kPing);
  EXPECT_TRUE(FramesUntil([&] { return Shown() == "45.5"; })) << Shown();
  h.Advance(0.010);
  stranger.SendTo(port, kPing);
  EXPECT_FALSE(FramesUntil([&] { return Shown() != "45.5"; }, 100ms)) << Shown();
  h.Advance(0.010);
  otherPort.SendTo(port, kPing);
  EXPECT_TRUE(FramesUntil([&] { return Shown() == "65.5"; })) << Shown();

  // The next send times the next answer; the text keeps the last value meanwhile.
  ASSERT_TRUE(StepUntilPing());
  EXPECT_EQ(Shown(), "65.5");
  h.Advance(0.25);
  echo.Reply(kPing);
  EXPECT_TRUE(FramesUntil([&] { return Shown() == "250"; })) << Shown();
}

TEST_F(UdpRoundTripProbeTest, DestructionStopsTheProbeAndFreesItsPort) {
  const uint16_t port = UdpPeer::FreePort();
  AddProbe(port);
  ASSERT_TRUE(StepUntilPing());
  h.scene().Destroy(*probeObject);
  h.Step();
  EXPECT_FALSE(StepUntilPing(2.5));

  // A new probe binds the same port and works, even without a text to show.
  AddProbe(port, false);
  auto ping = StepUntilPing();
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->fromPort, port);
  echo.Reply(kPing);
  h.Step(3);
  EXPECT_EQ(h.logs().Messages(engine::LogType::Error), std::vector<std::string>{});
}

TEST_F(UdpRoundTripProbeTest, WithoutAnAddressOrAPortItLogsOnceAndDoesNothing) {
  UdpPeer blocker("0.0.0.0");
  struct Row {
    const char* name;
    const char* address;
    uint16_t port;
    engine::LogType type;
    std::string line;
  };
  const Row rows[] = {
      {"no address", "", 0, engine::LogType::Warning,
       "UdpRoundTripProbe is off: no probe address is set"},
      {"a host name", "localhost", 0, engine::LogType::Error,
       "UdpRoundTripProbe is off: the probe address \"localhost\" is not an IPv4 address"},
      {"port taken", "127.0.0.1", blocker.port(), engine::LogType::Error,
       "UdpRoundTripProbe cannot bind UDP port " + std::to_string(blocker.port()) +
           ": bind: Address already in use"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    h.logs().Clear();
    AppConst::UdpProbeAddress = row.address;
    AddProbe(row.port);
    EXPECT_FALSE(StepUntilPing(2.5));
    EXPECT_EQ(Shown(), "-");
    EXPECT_EQ(h.logs().Messages(row.type), std::vector<std::string>{row.line});
    h.scene().Destroy(*probeObject);
    h.Step();
  }
}

TEST_F(UdpRoundTripProbeTest, AScenePlacesItWithItsReferences) {
  engine::ui::RegisterUiComponents(h.engine().components());
  RegisterNetComponents(h.engine().components());
  auto tops = engine::SceneLoader::Instantiate(h.engine(), nlohmann::json::parse(R"({
    "name": "Hud",
    "components": [{"type": "UdpRoundTripProbe",
                    "fields": {"btn": {"ref": "Hud/Ping"}, "txt": {"ref": "Hud/Ms"}}}],
    "children": [{"name": "Ping", "components": [{"type": "Button"}]},
                 {"name": "Ms", "components": [{"type": "Text"}]}]})"));
  ASSERT_EQ(tops.size(), 1u);
  auto* probe = tops[0]->GetComponent<UdpRoundTripProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->btn.get(), tops[0]->FindChild("Ping")->GetComponent<engine::ui::Button>());
  ASSERT_EQ(probe->txt.get(), tops[0]->FindChild("Ms")->GetComponent<engine::ui::Text>());
  probe->UsePortsForTests(0, echo.port());
  ASSERT_TRUE(StepUntilPing());
  EXPECT_EQ(probe->txt->text, "0");
}

}  // namespace
