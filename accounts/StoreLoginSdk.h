#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// The store's access token, as far as the shell uses it.
struct StoreAccessToken {
  std::optional<std::string> macKey;
  std::optional<std::string> accessToken;
};

// The store's account profile, as far as the shell uses it.
struct StoreProfile {
  std::optional<std::string> name;
  std::optional<std::string> avatar;
  std::optional<std::string> openid;
  std::optional<std::string> unionid;
};

// The end of one asynchronous store step: a value, a failure (with the SDK's reason),
// or, rarely, neither.
template <class T>
struct StoreResult {
  std::optional<T> value;
  std::optional<std::string> failure;

  bool failed() const { return failure.has_value(); }
};

// The store's login SDK. Its asynchronous steps call their continuation once, on a thread
// of the SDK's choosing.
class StoreLoginSdk {
 public:
  using TokenDone = std::function<void(const StoreResult<StoreAccessToken>&)>;
  using ProfileDone = std::function<void(const StoreResult<StoreProfile>&)>;

  virtual ~StoreLoginSdk() = default;

  virtual void Init(const std::string& clientId) = 0;
  // The token cached from an earlier sign-in.
  virtual void GetAccessToken(TokenDone done) = 0;
  // The interactive sign-in, asking for no permissions.
  virtual void Login(TokenDone done) = 0;
  // The profile cached on the device.
  virtual void GetProfile(ProfileDone done) = 0;
  // The profile from the store's server.
  virtual void FetchProfile(ProfileDone done) = 0;
  virtual void Logout() = 0;
};

}  // namespace platform
