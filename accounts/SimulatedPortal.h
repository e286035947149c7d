#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "accounts/PortalSdk.h"
#include "accounts/SimulatedSdk.h"

namespace platform {

// A stand-in for the game portal's SDK and its central object: two accounts, the one
// logged in, a configuration builder whose settings are logged in the order given, and
// the user centre's own switch and log-out. Shared.
class SimulatedPortal : public PortalSdk, public PortalCenter, public SimulatedSdk {
 public:
  enum class LoginAnswer { Accept, Cancel, SucceedWithoutUser };

  struct World {
    bool loggedIn = false;
    // The account while logged in; may be absent even then.
    std::optional<PortalUser> current;
    PortalUser account{"p-2001", "state-2001", "Portal Player"};
    PortalUser alternate{"p-2002", "state-2002", "Portal Second"};
    LoginAnswer login = LoginAnswer::Accept;
    std::optional<PortalConfig> config;
  };

  static constexpr int32_t kLoginOk = 0;
  static constexpr int32_t kLoginCancelled = -2;

  static std::shared_ptr<SimulatedPortal> Create();

  void Configure(const std::function<void(World&)>& change);
  World world() const;

  // Events of the SDK's user centre, reported to the global listener.
  void UserCenterSwitch();
  void UserCenterLogout();

  std::shared_ptr<PortalCenter> GetCenter() override;
  std::unique_ptr<PortalConfigBuilder> NewConfigBuilder() override;

  void SetConfig(const PortalConfig& config) override;
  void Init(std::shared_ptr<PortalGlobalListener> listener) override;
  bool IsLogin() override;
  std::optional<PortalUser> GetCurrentAccount() override;
  void Login(std::shared_ptr<PortalLoginFinishedListener> listener) override;
  void SwitchAccount(std::shared_ptr<PortalLoginFinishedListener> listener) override;
  void Logout() override;

 private:
  class Builder;

  SimulatedPortal() = default;
  std::shared_ptr<PortalGlobalListener> globalListener() const;

  mutable std::mutex worldMutex_;
  World world_;
  std::shared_ptr<PortalGlobalListener> globalListener_;
};

}  // namespace platform
