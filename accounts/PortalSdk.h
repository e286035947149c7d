#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A game-portal account, as far as the shell uses it.
struct PortalUser {
  std::optional<std::string> uid;
  std::optional<std::string> state;
  std::optional<std::string> nick;
};

enum class PortalLogoStyle { Style1, Style2, Style3, Style4 };
enum class PortalPopupPosition { Left, Bottom, Right, Top };

struct PortalConfig {
  std::string gameKey;
  bool debug = true;
  int32_t orientation = 1;
  PortalLogoStyle logoStyle = PortalLogoStyle::Style2;
  PortalPopupPosition popupPosition = PortalPopupPosition::Left;
  bool notchCompatible = false;
};

class PortalConfigBuilder {
 public:
  virtual ~PortalConfigBuilder() = default;
  virtual PortalConfigBuilder& SetGameKey(const std::string& gameKey) = 0;
  virtual PortalConfigBuilder& SetDebug(bool debug) = 0;
  virtual PortalConfigBuilder& SetOrientation(int32_t orientation) = 0;
  virtual PortalConfigBuilder& SetLogoStyle(PortalLogoStyle style) = 0;
  virtual PortalConfigBuilder& SetPopupPosition(PortalPopupPosition position) = 0;
  virtual PortalConfigBuilder& SetNotchCompatible(bool compatible) = 0;
  virtual PortalConfig Build() = 0;
};

// The SDK's global events.
class PortalGlobalListener {
 public:
  virtual ~PortalGlobalListener() = default;
  virtual void OnInitFinished(bool loggedIn, const std::optional<PortalUser>& user) = 0;
  // An account switch made in the SDK's own user centre.
  virtual void OnSwitchAccountFinished(bool success, const std::optional<PortalUser>& user) = 0;
  // A log-out made in the SDK's own user centre.
  virtual void OnLogout(bool success) = 0;
};

// The end of a login or an account switch.
class PortalLoginFinishedListener {
 public:
  virtual ~PortalLoginFinishedListener() = default;
  virtual void OnFinished(bool success, int32_t code, const std::optional<PortalUser>& user) = 0;
};

// The portal SDK's central object. Listeners are held by shared ownership and called on
// threads of the SDK's choosing.
class PortalCenter {
 public:
  virtual ~PortalCenter() = default;
  virtual void SetConfig(const PortalConfig& config) = 0;
  virtual void Init(std::shared_ptr<PortalGlobalListener> listener) = 0;
  virtual bool IsLogin() = 0;
  virtual std::optional<PortalUser> GetCurrentAccount() = 0;
  virtual void Login(std::shared_ptr<PortalLoginFinishedListener> listener) = 0;
  virtual void SwitchAccount(std::shared_ptr<PortalLoginFinishedListener> listener) = 0;
  virtual void Logout() = 0;
};

// The portal SDK's entry points.
class PortalSdk {
 public:
  virtual ~PortalSdk() = default;
  virtual std::shared_ptr<PortalCenter> GetCenter() = 0;
  virtual std::unique_ptr<PortalConfigBuilder> NewConfigBuilder() = 0;
};

}  // namespace platform
