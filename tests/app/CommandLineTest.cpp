#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLineTest, OptionsAndTheirErrors) {
  CommandLine cl = ParseCommandLine({"--package",  "p",
                                     "--data",     "d",
                                     "--frames",   "5",
                                     "--fast",     "--platform",
                                     "android",    "--language",
                                     "41",         "--network",
                                     "none",       "--device-model",
                                     "M1",         "--system",
                                     "Os 9",       "--game-server",
                                     "[::1]:9000", "--answer",
                                     "ok",         "--udp-probe",
                                     "10.0.0.7"});
  EXPECT_EQ(cl.package, "p");
  EXPECT_EQ(cl.data, "d");
  EXPECT_EQ(cl.frames, 5);
  EXPECT_TRUE(cl.fast);
  EXPECT_EQ(cl.platform, engine::Platform::Android);
  EXPECT_EQ(cl.language, 41);
  EXPECT_EQ(cl.reachability, engine::Reachability::NotReachable);
  EXPECT_EQ(cl.deviceModel, "M1");
  EXPECT_EQ(cl.operatingSystem, "Os 9");
  EXPECT_EQ(cl.gameServerHost, "::1");
  EXPECT_EQ(cl.gameServerPort, 9000);
  EXPECT_EQ(cl.answer, "ok");
  EXPECT_EQ(cl.udpProbe, "10.0.0.7");

  cl = ParseCommandLine({"--sdk-delivery", "held", "--sdk-delivery", "portal=sync",
                         "--store-client-id", "ab12", "--gamebox-game-id", "01234",
                         "--portal-game-key", "99"});
  ASSERT_EQ(cl.sdkDelivery.size(), 2u);
  EXPECT_EQ(cl.sdkDelivery[0].sdk, "");
  EXPECT_EQ(cl.sdkDelivery[0].mode, platform::DeliveryMode::Held);
  EXPECT_EQ(cl.sdkDelivery[1].sdk, "portal");
  EXPECT_EQ(cl.sdkDelivery[1].mode, platform::DeliveryMode::Sync);
  EXPECT_EQ(cl.storeClientId, "ab12");
  EXPECT_EQ(cl.gameBoxGameId, "01234");
  EXPECT_EQ(cl.portalGameKey, "99");

  const std::vector<std::vector<std::string>> bad = {{"--frames"},
                                                     {"--frames", "-1"},
                                                     {"--frames", "2x"},
                                                     {"--platform", "ios"},
                                                     {"--network", "wifi"},
                                                     {"--answer", "maybe"},
                                                     {"--game-server", "h"},
                                                     {"--game-server", "h:70000"},
                                                     {"--udp-probe", "probe.example"},
                                                     {"--udp-probe", "::1"},
                                                     {"--bogus"},
                                                     {"--sdk-delivery", "later"},
                                                     {"--sdk-delivery", "bank=sync"},
                                                     {"--store-client-id", "Has Space"},
                                                     {"--gamebox-game-id", "1234"},
                                                     {"--portal-game-key", "k1"},
                                                     {"--frames", "1", "--seconds", "1"}};
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), std::invalid_argument);
}

TEST(CommandLineTest, ScreenAndInputOptions) {
  CommandLine cl = ParseCommandLine({"--screen", "1080x2400", "--safe-area", "0,132,1080,2136",
                                     "--orientation", "landscape-right", "--input", "taps.txt"});
  EXPECT_EQ(cl.screenSize, (std::pair<int, int>{1080, 2400}));
  EXPECT_EQ(cl.safeArea, (engine::Rect{0, 132, 1080, 2136}));
  EXPECT_EQ(cl.orientation, engine::ScreenOrientation::LandscapeRight);
  EXPECT_EQ(cl.inputScript, "taps.txt");
  const std::vector<std::vector<std::string>> bad = {{"--screen", "1080"},
                                                     {"--screen", "-1x5"},
                                                     {"--safe-area", "0,0,1"},
                                                     {"--orientation", "up"},
                                                     {"--input"}};
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), std::invalid_argument);
}
