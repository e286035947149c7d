#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "accounts/GameBoxSdk.h"
#include "accounts/SimulatedSdk.h"

namespace platform {

// A stand-in for the game box's login SDK: two accounts, the one signed in, and login and
// switch results reported to the user listener. Shared.
class SimulatedGameBox : public GameBoxSdk, public SimulatedSdk {
 public:
  enum class LoginAnswer { Accept, Fail, SucceedWithoutUser };

  struct World {
    std::optional<GameBoxUser> currentUser;
    GameBoxUser account{"gb-1001", "Box Player", "gb-token-1001"};
    GameBoxUser alternate{"gb-1002", "Box Second", "gb-token-1002"};
    // Init fails with this code and message.
    std::optional<std::pair<int32_t, std::string>> initFailure;
    LoginAnswer login = LoginAnswer::Accept;
    // A switch is reported as "user switched" and then, when set, as a login success.
    bool switchReportsLogin = true;
  };

  static constexpr int32_t kLoginCancelled = -1;

  static std::shared_ptr<SimulatedGameBox> Create();

  void Configure(const std::function<void(World&)>& change);
  World world() const;

  void SetUserListener(std::shared_ptr<GameBoxUserListener> listener) override;
  void Init(const std::string& gameId, int32_t orientation,
            std::shared_ptr<GameBoxInitListener> listener) override;
  std::optional<GameBoxUser> GetCurrentUser() override;
  void Login() override;
  void SwitchAccount() override;
  void Logout() override;

 private:
  SimulatedGameBox() = default;

  mutable std::mutex worldMutex_;
  World world_;
  std::shared_ptr<GameBoxUserListener> userListener_;
};

}  // namespace platform
