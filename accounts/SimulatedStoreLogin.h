#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "accounts/SimulatedSdk.h"
#include "accounts/StoreLoginSdk.h"

namespace platform {

// A stand-in for the store's login SDK: one account that signs in interactively, a token
// cached while signed in, and profiles for the signed-in account. Shared.
class SimulatedStoreLogin : public StoreLoginSdk, public SimulatedSdk {
 public:
  // Answer of the cached-token query: the token while signed in (else a failure), or an
  // answer with neither token nor failure.
  enum class CachedToken { Auto, Missing };
  enum class Interactive { Accept, Cancel };

  struct World {
    StoreAccessToken token{"sim-mac-key", "sim-store-access-token"};
    StoreProfile profile{"Store Player", "https://avatars.example/store/1.png", "openid-1",
                         "unionid-1"};
    bool signedIn = false;
    CachedToken cachedToken = CachedToken::Auto;
    Interactive interactive = Interactive::Accept;
    bool profileFails = false;
  };

  static std::shared_ptr<SimulatedStoreLogin> Create();

  void Configure(const std::function<void(World&)>& change);
  World world() const;

  void Init(const std::string& clientId) override;
  void GetAccessToken(TokenDone done) override;
  void Login(TokenDone done) override;
  void GetProfile(ProfileDone done) override;
  void FetchProfile(ProfileDone done) override;
  void Logout() override;

 private:
  SimulatedStoreLogin() = default;
  void AnswerProfile(const char* operation, ProfileDone done, bool fromServer);

  mutable std::mutex worldMutex_;
  World world_;
};

}  // namespace platform
