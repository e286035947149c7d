#include "accounts/SimulatedSdk.h"

#include "accounts/SdkError.h"

namespace platform {

std::optional<DeliveryMode> ParseDeliveryMode(std::string_view name) {
  if (name == "sync") return DeliveryMode::Sync;
  if (name == "thread") return DeliveryMode::SdkThread;
  if (name == "held") return DeliveryMode::Held;
  return std::nullopt;
}

const char* DeliveryModeName(DeliveryMode mode) {
  switch (mode) {
    case DeliveryMode::Sync:
      return "sync";
    case DeliveryMode::SdkThread:
      return "thread";
    case DeliveryMode::Held:
      return "held";
  }
  return "?";
}

SimulatedSdk::~SimulatedSdk() = default;

void SimulatedSdk::SetMode(DeliveryMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
  modes_.clear();
}

void SimulatedSdk::SetMode(const std::string& operation, DeliveryMode mode) {
  std::lock_guard lock(mutex_);
  modes_[operation] = mode;
}

DeliveryMode SimulatedSdk::ModeFor(const std::string& operation) const {
  std::lock_guard lock(mutex_);
  auto it = modes_.find(operation);
  return it == modes_.end() ? mode_ : it->second;
}

void SimulatedSdk::FailNext(const std::string& operation, std::string message) {
  std::lock_guard lock(mutex_);
  failures_[operation] = std::move(message);
}

std::vector<SimulatedSdk::Call> SimulatedSdk::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> SimulatedSdk::callNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  names.reserve(calls_.size());
  for (const Call& call : calls_) names.push_back(call.name);
  return names;
}

std::vector<SimulatedSdk::Call> SimulatedSdk::CallsOf(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> found;
  for (const Call& call : calls_)
    if (call.name == name) found.push_back(call);
  return found;
}

void SimulatedSdk::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

size_t SimulatedSdk::heldCount() const {
  std::lock_guard lock(mutex_);
  return held_.size();
}

size_t SimulatedSdk::ReleaseHeld(ReleaseOn where) {
  std::vector<std::function<void()>> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(held_);
  }
  for (auto& result : released) {
    if (where == ReleaseOn::SdkThread)
      thread_.Post(std::move(result));
    else
      result();
  }
  return released.size();
}

void SimulatedSdk::WaitIdle() { thread_.WaitIdle(); }

void SimulatedSdk::Record(const std::string& name, std::vector<std::string> args) {
  std::optional<std::string> failure;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back({name, std::move(args), std::this_thread::get_id()});
    if (auto it = failures_.find(name); it != failures_.end()) {
      failure = std::move(it->second);
      failures_.erase(it);
    }
  }
  if (failure) throw SdkError(*failure);
}

std::function<void()> SimulatedSdk::Pinned(std::function<void()> result) {
  return [life = weak_from_this(), result = std::move(result)] {
    if (auto alive = life.lock()) result();
  };
}

void SimulatedSdk::Respond(const std::string& operation, std::function<void()> result) {
  switch (ModeFor(operation)) {
    case DeliveryMode::Sync:
      result();
      return;
    case DeliveryMode::SdkThread:
      thread_.Post(Pinned(std::move(result)));
      return;
    case DeliveryMode::Held: {
      std::lock_guard lock(mutex_);
      held_.push_back(Pinned(std::move(result)));
      return;
    }
  }
}

}  // namespace platform
