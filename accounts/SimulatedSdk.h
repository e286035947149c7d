#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "accounts/internal/SdkThread.h"

namespace platform {

// How a simulated SDK hands over its asynchronous results and listener calls: on the
// calling thread before the call returns, on the SDK's own thread, or held until a test
// releases them.
enum class DeliveryMode { Sync, SdkThread, Held };

// "sync", "thread" or "held".
std::optional<DeliveryMode> ParseDeliveryMode(std::string_view name);
const char* DeliveryModeName(DeliveryMode mode);

// What the simulated SDKs share: the delivery mode (for every operation, or for one), a
// log of the calls made to them with their arguments and calling thread, held results,
// the SDK's own thread, and failures armed for the next call of an operation.
// Shared (made by the simulators' Create); no lock of it is held while a listener runs,
// so listeners may call the SDK again.
class SimulatedSdk : public std::enable_shared_from_this<SimulatedSdk> {
 public:
  struct Call {
    std::string name;
    std::vector<std::string> args;
    std::thread::id thread;
  };
  enum class ReleaseOn { CallerThread, SdkThread };

  virtual ~SimulatedSdk();
  SimulatedSdk(const SimulatedSdk&) = delete;
  SimulatedSdk& operator=(const SimulatedSdk&) = delete;

  // For every operation without a mode of its own.
  void SetMode(DeliveryMode mode);
  // For the results of one operation (by the name its calls are logged under).
  void SetMode(const std::string& operation, DeliveryMode mode);
  DeliveryMode ModeFor(const std::string& operation) const;

  // The next call of `operation` throws SdkError with this message.
  void FailNext(const std::string& operation, std::string message);

  std::vector<Call> calls() const;
  std::vector<std::string> callNames() const;
  // The calls of one operation.
  std::vector<Call> CallsOf(std::string_view name) const;
  void ClearCalls();

  size_t heldCount() const;
  // Hands the held results over in the order they were held; returns how many.
  size_t ReleaseHeld(ReleaseOn where = ReleaseOn::SdkThread);
  // Waits until the SDK's thread has run everything given to it so far.
  void WaitIdle();
  std::thread::id sdkThread() const { return thread_.id(); }

 protected:
  SimulatedSdk() = default;

  // Logs a call; throws SdkError when a failure was armed for it.
  void Record(const std::string& name, std::vector<std::string> args = {});
  // Runs `result` as the operation's mode says. The simulator stays alive while it runs,
  // and a result whose simulator is gone is dropped.
  void Respond(const std::string& operation, std::function<void()> result);

 private:
  std::function<void()> Pinned(std::function<void()> result);

  mutable std::mutex mutex_;
  DeliveryMode mode_ = DeliveryMode::Sync;
  std::map<std::string, DeliveryMode, std::less<>> modes_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::vector<Call> calls_;
  std::vector<std::function<void()>> held_;
  internal::SdkThread thread_;  // last: stopped before the rest goes
};

}  // namespace platform
