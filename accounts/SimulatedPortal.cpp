#include "accounts/SimulatedPortal.h"

#include <string>

namespace platform {

namespace {
const char* Flag(bool b) { return b ? "true" : "false"; }
const char* StyleName(PortalLogoStyle style) {
  switch (style) {
    case PortalLogoStyle::Style1:
      return "style1";
    case PortalLogoStyle::Style2:
      return "style2";
    case PortalLogoStyle::Style3:
      return "style3";
    case PortalLogoStyle::Style4:
      return "style4";
  }
  return "?";
}
const char* PositionName(PortalPopupPosition position) {
  switch (position) {
    case PortalPopupPosition::Left:
      return "left";
    case PortalPopupPosition::Bottom:
      return "bottom";
    case PortalPopupPosition::Right:
      return "right";
    case PortalPopupPosition::Top:
      return "top";
  }
  return "?";
}
}  // namespace

// Logs each setting as "Config.<setting>" on the simulator that made it.
class SimulatedPortal::Builder : public PortalConfigBuilder {
 public:
  explicit Builder(std::shared_ptr<SimulatedPortal> sdk) : sdk_(std::move(sdk)) {}

  PortalConfigBuilder& SetGameKey(const std::string& gameKey) override {
    sdk_->Record("Config.SetGameKey", {gameKey});
    config_.gameKey = gameKey;
    return *this;
  }
  PortalConfigBuilder& SetDebug(bool debug) override {
    sdk_->Record("Config.SetDebug", {Flag(debug)});
    config_.debug = debug;
    return *this;
  }
  PortalConfigBuilder& SetOrientation(int32_t orientation) override {
    sdk_->Record("Config.SetOrientation", {std::to_string(orientation)});
    config_.orientation = orientation;
    return *this;
  }
  PortalConfigBuilder& SetLogoStyle(PortalLogoStyle style) override {
    sdk_->Record("Config.SetLogoStyle", {StyleName(style)});
    config_.logoStyle = style;
    return *this;
  }
  PortalConfigBuilder& SetPopupPosition(PortalPopupPosition position) override {
    sdk_->Record("Config.SetPopupPosition", {PositionName(position)});
    config_.popupPosition = position;
    return *this;
  }
  PortalConfigBuilder& SetNotchCompatible(bool compatible) override {
    sdk_->Record("Config.SetNotchCompatible", {Flag(compatible)});
    config_.notchCompatible = compatible;
    return *this;
  }
  PortalConfig Build() override {
    sdk_->Record("Config.Build");
    return config_;
  }

 private:
  std::shared_ptr<SimulatedPortal> sdk_;
  PortalConfig config_;
};

std::shared_ptr<SimulatedPortal> SimulatedPortal::Create() {
  return std::shared_ptr<SimulatedPortal>(new SimulatedPortal());
}

void SimulatedPortal::Configure(const std::function<void(World&)>& change) {
  std::lock_guard lock(worldMutex_);
  change(world_);
}

SimulatedPortal::World SimulatedPortal::world() const {
  std::lock_guard lock(worldMutex_);
  return world_;
}

std::shared_ptr<PortalGlobalListener> SimulatedPortal::globalListener() const {
  std::lock_guard lock(worldMutex_);
  return globalListener_;
}

void SimulatedPortal::UserCenterSwitch() {
  Respond("UserCenterSwitch", [this] {
    PortalUser user;
    {
      std::lock_guard lock(worldMutex_);
      world_.loggedIn = true;
      world_.current = user = world_.alternate;
    }
    if (auto listener = globalListener()) listener->OnSwitchAccountFinished(true, user);
  });
}

void SimulatedPortal::UserCenterLogout() {
  Respond("UserCenterLogout", [this] {
    {
      std::lock_guard lock(worldMutex_);
      world_.loggedIn = false;
      world_.current.reset();
    }
    if (auto listener = globalListener()) listener->OnLogout(true);
  });
}

std::shared_ptr<PortalCenter> SimulatedPortal::GetCenter() {
  Record("GetCenter");
  return std::static_pointer_cast<SimulatedPortal>(shared_from_this());
}

std::unique_ptr<PortalConfigBuilder> SimulatedPortal::NewConfigBuilder() {
  Record("NewConfigBuilder");
  return std::make_unique<Builder>(std::static_pointer_cast<SimulatedPortal>(shared_from_this()));
}

void SimulatedPortal::SetConfig(const PortalConfig& config) {
  Record("SetConfig", {config.gameKey, Flag(config.debug), std::to_string(config.orientation),
                       StyleName(config.logoStyle), PositionName(config.popupPosition),
                       Flag(config.notchCompatible)});
  std::lock_guard lock(worldMutex_);
  world_.config = config;
}

void SimulatedPortal::Init(std::shared_ptr<PortalGlobalListener> listener) {
  Record("Init");
  {
    std::lock_guard lock(worldMutex_);
    globalListener_ = listener;
  }
  Respond("Init", [this, listener = std::move(listener)] {
    World now = world();
    listener->OnInitFinished(now.loggedIn, now.loggedIn ? now.current : std::nullopt);
  });
}

bool SimulatedPortal::IsLogin() {
  Record("IsLogin");
  return world().loggedIn;
}

std::optional<PortalUser> SimulatedPortal::GetCurrentAccount() {
  Record("GetCurrentAccount");
  World now = world();
  return now.loggedIn ? now.current : std::nullopt;
}

void SimulatedPortal::Login(std::shared_ptr<PortalLoginFinishedListener> listener) {
  Record("Login");
  Respond("Login", [this, listener = std::move(listener)] {
    LoginAnswer answer;
    PortalUser user;
    {
      std::lock_guard lock(worldMutex_);
      answer = world_.login;
      user = world_.account;
      if (answer == LoginAnswer::Accept) {
        world_.loggedIn = true;
        world_.current = user;
      }
    }
    switch (answer) {
      case LoginAnswer::Accept:
        listener->OnFinished(true, kLoginOk, user);
        break;
      case LoginAnswer::Cancel:
        listener->OnFinished(false, kLoginCancelled, std::nullopt);
        break;
      case LoginAnswer::SucceedWithoutUser:
        listener->OnFinished(true, kLoginOk, std::nullopt);
        break;
    }
  });
}

void SimulatedPortal::SwitchAccount(std::shared_ptr<PortalLoginFinishedListener> listener) {
  Record("SwitchAccount");
  Respond("SwitchAccount", [this, listener = std::move(listener)] {
    PortalUser user;
    {
      std::lock_guard lock(worldMutex_);
      bool onAlternate = world_.current && world_.current->uid == world_.alternate.uid;
      user = onAlternate ? world_.account : world_.alternate;
      world_.loggedIn = true;
      world_.current = user;
    }
    listener->OnFinished(true, kLoginOk, user);
  });
}

void SimulatedPortal::Logout() {
  Record("Logout");
  std::lock_guard lock(worldMutex_);
  world_.loggedIn = false;
  world_.current.reset();
}

}  // namespace platform
