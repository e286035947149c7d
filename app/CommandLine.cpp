#include "app/CommandLine.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "accounts/SimulatedPlatform.h"
#include "engine/core/InputScript.h"

namespace {

template <class N>
N Number(const std::string& option, const std::string& text) {
  N value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0)
    throw std::invalid_argument(option + " needs a non-negative number, got \"" + text + "\"");
  return value;
}

bool AllOf(const std::string& text, int (*test)(int)) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}
int IsLowerAlnum(int c) { return std::islower(c) || std::isdigit(c); }
int IsDigit(int c) { return std::isdigit(c); }

// "MODE" or "NAME=MODE".
SdkDelivery Delivery(const std::string& text) {
  SdkDelivery delivery{};
  std::string mode = text;
  if (size_t eq = text.find('='); eq != std::string::npos) {
    delivery.sdk = text.substr(0, eq);
    mode = text.substr(eq + 1);
    const auto& names = platform::SimulatedPlatform::kNames;
    if (std::find(std::begin(names), std::end(names), delivery.sdk) == std::end(names))
      throw std::invalid_argument(
          "--sdk-delivery names store, gamebox, portal or playtime, got \"" + delivery.sdk + "\"");
  }
  auto parsed = platform::ParseDeliveryMode(mode);
  if (!parsed)
    throw std::invalid_argument("--sdk-delivery mode is sync, thread or held, got \"" + mode +
                                "\"");
  delivery.mode = *parsed;
  return delivery;
}

}  // namespace

const char* CommandLineUsage() {
  return "usage: gameshell [--package DIR] [--data DIR] [--frames N | --seconds S] [--fast]\n"
         "                 [--platform desktop|android] [--language N]\n"
         "                 [--web-url URL] [--log-url URL] [--game-server HOST:PORT]\n"
         "                 [--udp-probe IPV4]\n"
         "                 [--answer ok|cancel] [--network none|carrier|lan]\n"
         "                 [--device-model TEXT] [--system TEXT]\n"
         "                 [--sdk-delivery [SDK=]MODE]... [--store-client-id ID]\n"
         "                 [--gamebox-game-id ID] [--portal-game-key KEY]\n"
         "                 [--screen WxH] [--safe-area X,Y,W,H] [--orientation O] [--input FILE]\n"
         "  --package DIR   the package to play (default: the built sample package)\n"
         "  --data DIR      the persistent data folder (default: ~/.local/share/gameshell)\n"
         "  --frames N      stop after N frames\n"
         "  --seconds S     stop after S seconds of game time\n"
         "  --fast          run frames as fast as possible on a simulated clock\n"
         "  --platform P    desktop (default) or android (package read through jar URLs)\n"
         "  --language N    the device's system language number (40, 41, 10 ...)\n"
         "  --web-url URL   root of the resource server (http or https)\n"
         "  --log-url URL   the remote log endpoint\n"
         "  --game-server HOST:PORT  the game server the scripts connect to\n"
         "  --udp-probe IPV4  the UDP echo address of a scene's latency probe (port 9627)\n"
         "  --network N     the device's reachability (default lan)\n"
         "  --device-model TEXT, --system TEXT  the device's model and operating system\n"
         "  --answer A      press ok or cancel on every message box (else, on a terminal,\n"
         "                  the keys o and c answer it)\n"
         "  --sdk-delivery [SDK=]MODE  how the simulated platform SDKs (store, gamebox,\n"
         "                  portal, playtime; all without SDK=) deliver results: sync (at\n"
         "                  once), thread (on the SDK's own thread, the default) or held\n"
         "                  (never: a sign-in nobody finishes)\n"
         "  --store-client-id ID   the store SDK's client identifier (lower-case letters, digits)\n"
         "  --gamebox-game-id ID   the game box's game identifier (5 digits)\n"
         "  --portal-game-key KEY  the game portal's game key (digits)\n"
         "  --screen WxH    the screen's size in pixels (default 720x1280); the safe area is\n"
         "                  the whole screen unless --safe-area gives it\n"
         "  --safe-area X,Y,W,H  the screen's safe area in pixels, from the lower-left corner\n"
         "  --orientation O portrait (default), portrait-upside-down, landscape-left,\n"
         "                  landscape-right or auto\n"
         "  --input FILE    input events played frame by frame, one a line:\n"
         "                    FRAME touch FINGER down|move|up|cancel X Y\n"
         "                    FRAME key KEY down|up\n"
         "                    FRAME screen WxH | safe-area X,Y,W,H | orientation O\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--package") {
      cl.package = value();
    } else if (a == "--data") {
      cl.data = value();
    } else if (a == "--frames") {
      cl.frames = Number<long>(a, value());
    } else if (a == "--seconds") {
      cl.seconds = Number<double>(a, value());
    } else if (a == "--fast") {
      cl.fast = true;
    } else if (a == "--platform") {
      const std::string& p = value();
      if (p == "desktop")
        cl.platform = engine::Platform::Desktop;
      else if (p == "android")
        cl.platform = engine::Platform::Android;
      else
        throw std::invalid_argument("--platform is desktop or android, got \"" + p + "\"");
    } else if (a == "--language") {
      cl.language = Number<int>(a, value());
    } else if (a == "--network") {
      const std::string& n = value();
      if (n == "none")
        cl.reachability = engine::Reachability::NotReachable;
      else if (n == "carrier")
        cl.reachability = engine::Reachability::ViaCarrier;
      else if (n == "lan")
        cl.reachability = engine::Reachability::ViaLocalArea;
      else
        throw std::invalid_argument("--network is none, carrier or lan, got \"" + n + "\"");
    } else if (a == "--device-model") {
      cl.deviceModel = value();
    } else if (a == "--system") {
      cl.operatingSystem = value();
    } else if (a == "--web-url") {
      cl.webUrl = value();
    } else if (a == "--log-url") {
      cl.logUrl = value();
    } else if (a == "--game-server") {
      const std::string& v = value();
      size_t colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument("--game-server needs HOST:PORT, got \"" + v + "\"");
      int port = Number<int>(a, v.substr(colon + 1));
      if (port < 1 || port > 65535)
        throw std::invalid_argument("--game-server port must be 1-65535, got \"" + v + "\"");
      std::string host = v.substr(0, colon);
      if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
      cl.gameServerHost = host;
      cl.gameServerPort = port;
    } else if (a == "--udp-probe") {
      const std::string& address = value();
      in_addr parsed{};
      if (inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        throw std::invalid_argument("--udp-probe needs an IPv4 address, got \"" + address + "\"");
      cl.udpProbe = address;
    } else if (a == "--answer") {
      const std::string& answer = value();
      if (answer != "ok" && answer != "cancel")
        throw std::invalid_argument("--answer is ok or cancel, got \"" + answer + "\"");
      cl.answer = answer;
    } else if (a == "--sdk-delivery") {
      cl.sdkDelivery.push_back(Delivery(value()));
    } else if (a == "--store-client-id") {
      const std::string& id = value();
      if (!AllOf(id, IsLowerAlnum))
        throw std::invalid_argument("--store-client-id is lower-case letters and digits");
      cl.storeClientId = id;
    } else if (a == "--gamebox-game-id") {
      const std::string& id = value();
      if (id.size() != 5 || !AllOf(id, IsDigit))
        throw std::invalid_argument("--gamebox-game-id is 5 digits, got \"" + id + "\"");
      cl.gameBoxGameId = id;
    } else if (a == "--portal-game-key") {
      const std::string& key = value();
      if (!AllOf(key, IsDigit)) throw std::invalid_argument("--portal-game-key is digits");
      cl.portalGameKey = key;
    } else if (a == "--screen") {
      const std::string& v = value();
      cl.screenSize = engine::ParseScreenSize(v);
      if (!cl.screenSize)
        throw std::invalid_argument("--screen needs WxH such as 1080x2400, got \"" + v + "\"");
    } else if (a == "--safe-area") {
      const std::string& v = value();
      cl.safeArea = engine::ParseScreenRect(v);
      if (!cl.safeArea)
        throw std::invalid_argument("--safe-area needs X,Y,W,H such as 0,132,1080,2136, got \"" +
                                    v + "\"");
    } else if (a == "--orientation") {
      const std::string& v = value();
      cl.orientation = engine::ParseOrientation(v);
      if (!cl.orientation)
        throw std::invalid_argument(
            "--orientation is portrait, portrait-upside-down, landscape-left, landscape-right "
            "or auto, got \"" +
            v + "\"");
    } else if (a == "--input") {
      cl.inputScript = value();
    } else {
      throw std::invalid_argument("unknown option \"" + a + "\"");
    }
  }
  if (cl.frames && cl.seconds) throw std::invalid_argument("give --frames or --seconds, not both");
  return cl;
}
