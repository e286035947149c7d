#include "accounts/SimulatedStoreLogin.h"

namespace platform {

std::shared_ptr<SimulatedStoreLogin> SimulatedStoreLogin::Create() {
  return std::shared_ptr<SimulatedStoreLogin>(new SimulatedStoreLogin());
}

void SimulatedStoreLogin::Configure(const std::function<void(World&)>& change) {
  std::lock_guard lock(worldMutex_);
  change(world_);
}

SimulatedStoreLogin::World SimulatedStoreLogin::world() const {
  std::lock_guard lock(worldMutex_);
  return world_;
}

void SimulatedStoreLogin::Init(const std::string& clientId) { Record("Init", {clientId}); }

void SimulatedStoreLogin::GetAccessToken(TokenDone done) {
  Record("GetAccessToken");
  Respond("GetAccessToken", [this, done = std::move(done)] {
    StoreResult<StoreAccessToken> result;
    {
      std::lock_guard lock(worldMutex_);
      if (world_.cachedToken == CachedToken::Missing) {
        // neither a token nor a failure
      } else if (world_.signedIn) {
        result.value = world_.token;
      } else {
        result.failure = "no signed-in account";
      }
    }
    done(result);
  });
}

void SimulatedStoreLogin::Login(TokenDone done) {
  Record("Login");
  Respond("Login", [this, done = std::move(done)] {
    StoreResult<StoreAccessToken> result;
    {
      std::lock_guard lock(worldMutex_);
      if (world_.interactive == Interactive::Accept) {
        world_.signedIn = true;
        result.value = world_.token;
      } else {
        result.failure = "sign-in cancelled";
      }
    }
    done(result);
  });
}

void SimulatedStoreLogin::GetProfile(ProfileDone done) {
  Record("GetProfile");
  AnswerProfile("GetProfile", std::move(done), false);
}

void SimulatedStoreLogin::FetchProfile(ProfileDone done) {
  Record("FetchProfile");
  AnswerProfile("FetchProfile", std::move(done), true);
}

void SimulatedStoreLogin::AnswerProfile(const char* operation, ProfileDone done, bool fromServer) {
  Respond(operation, [this, done = std::move(done), fromServer] {
    StoreResult<StoreProfile> result;
    {
      std::lock_guard lock(worldMutex_);
      if (!world_.signedIn)
        result.failure = "no signed-in account";
      else if (fromServer && world_.profileFails)
        result.failure = "profile server unreachable";
      else
        result.value = world_.profile;
    }
    done(result);
  });
}

void SimulatedStoreLogin::Logout() {
  Record("Logout");
  std::lock_guard lock(worldMutex_);
  world_.signedIn = false;
}

}  // namespace platform
