#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A signed-in game-box user, as far as the shell uses it.
struct GameBoxUser {
  std::optional<std::string> userId;
  std::optional<std::string> nick;
  std::optional<std::string> accessToken;
};

// Login and switch results. The SDK may report a success without a user.
class GameBoxUserListener {
 public:
  virtual ~GameBoxUserListener() = default;
  virtual void OnLoginFailed(int32_t code, const std::string& message) = 0;
  virtual void OnLoginSucceeded(const std::optional<GameBoxUser>& user) = 0;
  virtual void OnUserSwitched(const std::optional<GameBoxUser>& user) = 0;
};

class GameBoxInitListener {
 public:
  virtual ~GameBoxInitListener() = default;
  virtual void OnInitSucceeded() = 0;
  virtual void OnInitFailed(int32_t code, const std::string& message) = 0;
};

// The game box's login SDK. Listeners are held by shared ownership and called on threads
// of the SDK's choosing.
class GameBoxSdk {
 public:
  static constexpr int32_t kLandscape = 0;
  static constexpr int32_t kPortrait = 1;

  virtual ~GameBoxSdk() = default;

  virtual void SetUserListener(std::shared_ptr<GameBoxUserListener> listener) = 0;
  virtual void Init(const std::string& gameId, int32_t orientation,
                    std::shared_ptr<GameBoxInitListener> listener) = 0;
  virtual std::optional<GameBoxUser> GetCurrentUser() = 0;
  // Login and switch report through the user listener.
  virtual void Login() = 0;
  virtual void SwitchAccount() = 0;
  virtual void Logout() = 0;
};

}  // namespace platform
