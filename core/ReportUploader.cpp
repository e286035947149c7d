/*
 * Limits how many report uploads run at once, queues the surplus and tells each script function
 * the outcome. Post starts, queues or drops an upload; when a request ends, Complete frees its
 * slot, starts waiting uploads and then hands the function to Answer. Callbacks hold a weak
 * pointer to self_ and an upload id, never the uploader or the upload itself, so late ones find
 * nothing and return. Each function is moved along with its upload, which leaves one holder to
 * release it.
 */
#include "core/ReportUploader.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "core/AppConst.h"
#include "core/Util.h"
#include "core/internal/ReportPost.h"
#include "engine/Engine.h"

using Norvane::AppConst;
using Norvane::internal::ReportPost;

namespace {

// Infinite, NaN, zero and negative settings become 1 ms, and long ones are capped at a day: 3 s
// gives 3000, 100000 s gives 86400000. The cap also keeps the conversion to an integer in range.
std::chrono::milliseconds Milliseconds(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return std::chrono::milliseconds(1);
  return std::chrono::milliseconds(
      static_cast<int64_t>(std::min(seconds, 86400.0f) * 1000.0f + 0.5f));
}

}  // namespace

class ReportUploader::BusyScope {
 public:
  // A counter rather than a flag, because scopes nest: a script function called under Complete may
  // call Post, whose end must not clear the outer scope's mark.
  explicit BusyScope(ReportUploader& uploader) : uploader_(uploader) { ++uploader_.busy_; }
  ~BusyScope() { --uploader_.busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  ReportUploader& uploader_;
};

ReportUploader::ReportUploader(engine::Engine& engine)
    : engine_(engine), self_(std::make_shared<ReportUploader*>(this)) {}

ReportUploader::~ReportUploader() {
  // Comes first, so that a callback arriving during the teardown below already fails to lock its
  // weak pointer.
  self_.reset();
  // Uploads that never finished: their functions are released, not called.
  for (Upload& upload : inFlight_) {
    upload.post.reset();
    if (upload.luac) upload.luac->Release();
  }
  for (Upload& upload : waiting_)
    if (upload.luac) upload.luac->Release();
}

void ReportUploader::Post(std::string url, std::string body,
                          std::unique_ptr<IScriptFunction> luac) {
  BusyScope busy(*this);
  Upload upload{nextId_++, std::move(url), std::move(body), std::move(luac), nullptr};
  if (inFlight_.size() < kMaxInFlight) {
    Start(std::move(upload));
    return;
  }
  if (waiting_.size() < kMaxWaiting) {
    waiting_.push_back(std::move(upload));
    return;
  }
  if (!warnedDrop_) {
    warnedDrop_ = true;
    Util::Write(engine::LogType::Warning,
                fmt::format("error reports dropped: {} uploads in flight and {} waiting",
                            kMaxInFlight, kMaxWaiting));
  }
  // Answered from a later task, so that the script is not called back while it is still inside its
  // own Post.
  FailLater(std::move(upload.luac));
}

void ReportUploader::Start(Upload upload) {
  const ReportPost::Timeouts timeouts{Milliseconds(AppConst::LogPostConnectTime),
                                      Milliseconds(AppConst::LogPostOutTime)};
  const uint64_t id = upload.id;
  std::weak_ptr<ReportUploader*> weak = self_;
  try {
    // Only the url and the body are moved into the call, so the script function is still in upload
    // if this throws.
    upload.post =
        ReportPost::Start(engine_.http(), engine_.mainThread(), std::move(upload.url),
                          std::move(upload.body), timeouts, [weak, id](std::optional<long> status) {
                            if (auto self = weak.lock()) (*self)->Complete(id, status);
                          });
  } catch (...) {
    // No client: a failed upload like any other, and nothing to log.
    FailLater(std::move(upload.luac));
    return;
  }
  inFlight_.push_back(std::move(upload));
}

void ReportUploader::Complete(uint64_t id, std::optional<long> status) {
  BusyScope busy(*this);
  auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                         [id](const Upload& u) { return u.id == id; });
  if (it == inFlight_.end()) return;
  // Taken out of the list before anything else runs: this frees the slot for StartWaiting, and the
  // iterator is not needed once scripts can change the list.
  Upload upload = std::move(*it);
  inFlight_.erase(it);
  // A request without a status counts as failed, as does a redirect such as 302.
  const bool succeeded = status && *status >= 200 && *status <= 299;
  // Waiting uploads go first: the script function below may post again.
  StartWaiting();
  upload.post.reset();
  Answer(std::move(upload.luac), succeeded);
}

void ReportUploader::StartWaiting() {
  // An upload that fails to start takes no slot, so the loop moves on to the next one and may
  // empty the whole line in one pass.
  while (inFlight_.size() < kMaxInFlight && !waiting_.empty()) {
    Upload next = std::move(waiting_.front());
    waiting_.pop_front();
    Start(std::move(next));
  }
  if (waiting_.empty()) warnedDrop_ = false;
}

void ReportUploader::FailLater(std::unique_ptr<IScriptFunction> luac) {
  if (!luac) return;
  // std::function needs a copyable value.
  auto held = std::make_shared<std::unique_ptr<IScriptFunction>>(std::move(luac));
  std::weak_ptr<ReportUploader*> weak = self_;
  engine_.mainThread().Post([weak, held] {
    auto self = weak.lock();
    if (!self) {
      // The uploader is gone, but the function still has to be released exactly once, without
      // being called.
      if (*held) (*held)->Release();
      return;
    }
    BusyScope busy(**self);
    Answer(std::move(*held), false);
  });
}

void ReportUploader::Answer(std::unique_ptr<IScriptFunction> luac, bool succeeded) {
  if (!luac) return;
  std::optional<std::string> failure;  // raised by the call with false
  if (luac->IsAlive() && succeeded) {
    try {
      luac->Call(engine::Variant(true));
    } catch (...) {
      // Turns the upload into a failed one, which leads into the call with false below.
      succeeded = false;
    }
  }
  // The call with true may have closed the script state.
  if (luac->IsAlive() && !succeeded) {
    try {
      luac->Call(engine::Variant(false));
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
  }
  // Reached on every path, since both calls catch whatever the script raises.
  luac->Release();
  // An error the call with false raised ends the upload as an unhandled one would.
  if (failure) Util::Write(engine::LogType::Exception, "routine failed: " + *failure);
}
