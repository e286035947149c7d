/*
 * Runs all transfers on one thread around a libcurl multi handle. Public calls only append
 * commands under the mutex and wake the thread; Run() swaps them out and is the one place where
 * jobs change. A job moves from the queue to a running Hop, then through redirects, retries or a
 * verdict until its last event goes to its channel and it is erased. Several methods can erase the
 * job they are given, so callers must not touch it afterwards. A hop leaves through DetachHop
 * before the job moves on, because that call saves what the next step needs.
 */
#include "engine/http/internal/HttpWorker.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <system_error>

#include "engine/core/MainThreadQueue.h"
#include "engine/http/internal/Hop.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/TextFile.h"

namespace engine::http::internal {

namespace {

// The longest the worker sleeps, so time-outs and back-off waits are looked at this often
// at least.
constexpr int kPollMilliseconds = 100;
// And at most this often: a busy worker wakes far more often than any time-out needs.
constexpr auto kTimeCheckInterval = std::chrono::milliseconds(20);

bool IsHttps(std::string_view url) { return StartsWithNoCase(url, "https://"); }

// The weak pointer is locked only when the task runs on the main thread; if the target is gone by
// then, the event is dropped.
void Post(MainThreadQueue& queue, const std::weak_ptr<TransferTarget>& target,
          TransferEvent event) {
  queue.Post([target, event = std::move(event)]() mutable {
    if (auto live = target.lock()) live->Deliver(std::move(event));
  });
}

}  // namespace

// One request across its attempts and redirects.
struct HttpWorker::Job {
  enum class State { Queued, Running, WaitingToRetry, AwaitingVerdict };

  uint64_t id = 0;
  TransferSpec spec;
  State state = State::Queued;
  std::string url;  // of the current hop
  bool post = false;
  int attempt = 1;
  int redirects = 0;
  bool shown = false;  // this attempt showed the target headers or a chunk
  long status = 0;     // of the last response whose headers arrived
  HttpClock::TimePoint attemptStarted{};
  std::chrono::nanoseconds pausedBefore{0};  // paused in earlier hops of this attempt
  HttpClock::TimePoint retryAt{};
  std::unique_ptr<Hop> hop;
};

HttpWorker::HttpWorker(MainThreadQueue& mainThread, std::shared_ptr<const HttpClock> clock,
                       int maxActive)
    : mainThread_(mainThread),
      clock_(clock ? std::move(clock) : std::make_shared<SteadyHttpClock>()),
      maxActive_(std::max(1, maxActive)) {
  // The handle and the wakeup must exist before the thread starts, since Run() uses them at once.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, static_cast<long>(maxActive_));
  wakeup_ = std::make_shared<WorkerWakeup>(multi_);
  thread_ = std::thread([this] { Run(); });
}

HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  if (multi_) curl_multi_wakeup(multi_);
  // Joining first means Run() has already removed every hop from multi_. wakeup_ was built on
  // multi_ and is shared with the channels, so it is closed before the handle is cleaned up.
  if (thread_.joinable()) thread_.join();
  wakeup_->Close();
  if (multi_) curl_multi_cleanup(multi_);
  curl_global_cleanup();
}

// Once the worker is stopping, an id is still returned but the command is dropped in Push. A
// Cancel made after this returns lands behind the Start in the command list, so it finds the job.
uint64_t HttpWorker::Submit(TransferSpec spec) {
  uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
  }
  Command command;
  command.id = id;
  command.start = std::move(spec);
  Push(std::move(command));
  return id;
}

void HttpWorker::Cancel(uint64_t id) { Push(Command{Command::Kind::Cancel, id, {}, {}}); }

void HttpWorker::Accept(uint64_t id) { Push(Command{Command::Kind::Accept, id, {}, {}}); }

void HttpWorker::Reject(uint64_t id, std::string reason) {
  Push(Command{Command::Kind::Reject, id, {}, std::move(reason)});
}

void HttpWorker::Push(Command command) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    commands_.push_back(std::move(command));
    // A wake-up sent while the thread is not polling makes its next poll return at once, so a
    // command pushed in the middle of a loop pass does not wait out the full sleep.
    curl_multi_wakeup(multi_);
  }
}

void HttpWorker::Run() {
  for (;;) {
    std::vector<Command> commands;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      // Swapping keeps the lock short: commands run without it, and callers are not blocked by
      // network work.
      commands.swap(commands_);
    }
    for (Command& command : commands) Execute(command);
    StartQueued();
    int running = 0;
    curl_multi_perform(multi_, &running);
    ReapFinished();
    ResumePaused();
    CheckTimes();
    // Fills slots freed by finished or failed transfers, and takes up retries that have just come
    // due, before the loop sleeps.
    StartQueued();
    curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
  }
  // Drop erases from jobs_, so the ids are copied out first. This also takes the remaining hops
  // out of multi_ before the destructor cleans it up.
  std::vector<uint64_t> ids;
  for (auto& [id, job] : jobs_) ids.push_back(id);
  for (uint64_t id : ids) Drop(id);
}

void HttpWorker::Execute(Command& command) {
  switch (command.kind) {
    case Command::Kind::Start:
      // Local files never become jobs: they are read right here, and a later Cancel with that id
      // finds nothing.
      if (command.start->localFile) {
        ServeLocalFile(*command.start);
      } else {
        auto job = std::make_unique<Job>();
        job->id = command.id;
        job->spec = std::move(*command.start);
        job->spec.channel->SetWakeup(wakeup_);
        job->url = job->spec.url;
        job->post = job->spec.post;
        jobs_.emplace(job->id, std::move(job));
        queued_.push_back(command.id);
      }
      break;
    case Command::Kind::Cancel:
      Drop(command.id);
      break;
    case Command::Kind::Accept:
    case Command::Kind::Reject: {
      auto it = jobs_.find(command.id);
      // A verdict can arrive after the job was cancelled, or when it is no longer waiting for one;
      // it is then ignored.
      if (it == jobs_.end() || it->second->state != Job::State::AwaitingVerdict) break;
      if (command.kind == Command::Kind::Accept) {
        // The target gets no further event after an accepted body. A rejected one goes through the
        // normal retry rules as a transient failure.
        jobs_.erase(it);
      } else {
        FailAttempt(*it->second, std::move(command.reason), true);
      }
      break;
    }
  }
}

void HttpWorker::StartQueued() {
  while (static_cast<int>(active_.size()) < maxActive_ && !queued_.empty()) {
    const uint64_t id = queued_.front();
    queued_.pop_front();
    auto it = jobs_.find(id);
    // Drop leaves the id in queued_, so ids without a job are skipped here.
    if (it == jobs_.end() || it->second->state != Job::State::Queued) continue;
    // The attempt's clock starts when it leaves the queue, so waiting for a slot does not count.
    // Redirects do not reset it; they share the attempt's limit.
    it->second->attemptStarted = clock_->Now();
    StartHop(*it->second);
  }
}

// May finish and erase the job when the transfer cannot start, so callers use it as their last
// step.
void HttpWorker::StartHop(Job& job) {
  // Nothing of this attempt has been shown yet (earlier hops were redirects), so a server
  // error can still be retried out of sight.
  const bool retryServerErrors = job.attempt <= job.spec.settings.retry.retries;
  job.hop = std::make_unique<Hop>(job.spec, job.url, job.post, *clock_, retryServerErrors);
  if (!job.hop->Open(&job) || curl_multi_add_handle(multi_, job.hop->easy()) != CURLM_OK) {
    job.hop.reset();
    TransferEvent event;
    event.error = "could not start the HTTP transfer";
    Finish(job, std::move(event));
    return;
  }
  job.state = Job::State::Running;
  active_.push_back(&job);
}

void HttpWorker::ResumePaused() {
  const auto now = clock_->Now();
  for (Job* job : active_) job->hop->ResumeIfRoom(now);
}

void HttpWorker::CheckTimes() {
  const auto real = std::chrono::steady_clock::now();
  // The throttle runs on real time, while the time-outs below run on clock_, which may be a
  // different clock.
  if (real - lastTimeCheck_ < kTimeCheckInterval) return;
  lastTimeCheck_ = real;
  const auto now = clock_->Now();
  // Failures are collected first because DetachHop removes entries from active_, which would upset
  // the loop over it.
  std::vector<std::pair<Job*, std::string>> failed;
  for (Job* job : active_) {
    Hop& hop = *job->hop;
    std::optional<std::string> failure = hop.CheckTime(now);
    const auto limit = job->spec.settings.attemptTimeout;
    // Time paused for the consumer is taken off, both in this hop and in earlier ones. An attempt
    // begun 40 s ago with 12 s of pauses has used 28 s and passes a 30 s limit.
    if (!failure && limit.count() > 0 &&
        now - job->attemptStarted - job->pausedBefore - hop.PausedFor(now) > limit) {
      failure = fmt::format("no complete answer within {} ms", limit.count());
    }
    if (failure) failed.emplace_back(job, std::move(*failure));
  }
  for (auto& [job, failure] : failed) {
    DetachHop(*job);
    FailAttempt(*job, std::move(failure), true);
  }
  for (auto& [id, job] : jobs_) {
    if (job->state == Job::State::WaitingToRetry && now >= job->retryAt) {
      job->state = Job::State::Queued;
      // A retry joins the back of the queue and takes its turn behind requests already waiting.
      queued_.push_back(id);
    }
  }
}

void HttpWorker::ReapFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Job* job = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
    if (!job || !job->hop) continue;
    // End() must run before DetachHop, which destroys the hop.
    HopEnd end = job->hop->End(message->data.result);
    DetachHop(*job);  // invalidates message; the loop reads the next one afresh
    EndHop(*job, std::move(end));
  }
}

// Saves the pause time, the shown flag and the status, then frees the slot. The handle has to
// leave multi_ before the reset cleans it up. Does nothing without a hop, so Drop can call it in
// any state.
void HttpWorker::DetachHop(Job& job) {
  if (!job.hop) return;
  curl_multi_remove_handle(multi_, job.hop->easy());
  job.pausedBefore += job.hop->PausedFor(clock_->Now());
  job.shown = job.shown || job.hop->shown();
  job.status = job.hop->FinalStatus();
  job.hop.reset();
  std::erase(active_, &job);
}

void HttpWorker::EndHop(Job& job, HopEnd end) {
  switch (end.kind) {
    case HopEnd::Kind::Failed:
      FailAttempt(job, std::move(end.error), end.transient);
      break;
    case HopEnd::Kind::Redirect:
      FollowRedirect(job, end);
      break;
    case HopEnd::Kind::Complete: {
      TransferEvent event;
      event.status = end.status;
      event.statusLine = std::move(end.statusLine);
      // Means only that an answer arrived in full: a 404 ends here too, with its status telling
      // the target what happened.
      event.transportOk = true;
      const bool success = end.status >= 200 && end.status <= 299;
      // The job stays alive until Accept or Reject. Its hop is already detached, so it takes up no
      // transfer slot while it waits.
      if (job.spec.mode == TransferSpec::Mode::Stream && job.spec.verified && success) {
        event.kind = TransferEvent::Kind::BodyEnd;
        job.spec.channel->Send(std::move(event));
        job.state = Job::State::AwaitingVerdict;
        break;
      }
      // Empty for streams, whose bytes have already gone out as chunks.
      event.bytes = std::move(end.body);
      Finish(job, std::move(event));
      break;
    }
  }
}

void HttpWorker::FollowRedirect(Job& job, const HopEnd& end) {
  TransferEvent refused;
  // With a limit of 5, the sixth redirect is refused. All refusals here finish the job outright,
  // since another attempt is not made for them.
  if (job.redirects >= job.spec.settings.maxRedirects) {
    refused.error = fmt::format("more than {} redirects", job.spec.settings.maxRedirects);
  } else if (!StartsWithNoCase(end.location, "http://") && !IsHttps(end.location)) {
    refused.error = "redirect to a URL that is not http or https";
  } else if (IsHttps(job.url) && !IsHttps(end.location)) {
    refused.error = "redirect from https to http refused";
  }
  if (!refused.error.empty()) {
    Finish(job, std::move(refused));
    return;
  }
  ++job.redirects;
  // Once switched off, the POST stays off for later hops: a 303 followed by a 307 sends no body
  // again. Only a new attempt restores it.
  job.url = end.location;
  // As browsers do: only 307 and 308 repeat a POST.
  if (end.status != 307 && end.status != 308) job.post = false;
  StartHop(job);
}

// Expects the hop to be detached already, as job.shown and job.status are filled in there. Either
// finishes and erases the job or sets it up for another attempt.
void HttpWorker::FailAttempt(Job& job, std::string error, bool transient) {
  const RetrySettings& retry = job.spec.settings.retry;
  // Once the target has seen part of a response, only a restartable request may begin again.
  const bool canRestart = !job.shown || job.spec.restartable;
  if (!transient || job.attempt > retry.retries || !canRestart) {
    TransferEvent event;
    event.status = job.status;
    event.error = std::move(error);
    Finish(job, std::move(event));
    return;
  }
  TransferEvent event;
  event.kind = TransferEvent::Kind::Retry;
  event.error = std::move(error);
  event.attempt = job.attempt + 1;
  // Taken before the counter goes up: after the first failure the delay is asked for attempt 1,
  // while the event announces attempt 2.
  event.delay = retry.DelayBefore(job.attempt);
  job.retryAt = clock_->Now() + event.delay;
  if (job.spec.observer) job.spec.observer->Restart();
  job.spec.channel->Send(std::move(event));
  ++job.attempt;
  // A retry starts over from the original URL and method with a full redirect allowance, not from
  // the hop that failed.
  job.url = job.spec.url;
  job.post = job.spec.post;
  job.redirects = 0;
  job.shown = false;
  job.pausedBefore = std::chrono::nanoseconds(0);
  job.state = Job::State::WaitingToRetry;
}

// The last event of a job; the job is gone afterwards.
void HttpWorker::Finish(Job& job, TransferEvent event) {
  event.kind = TransferEvent::Kind::Finished;
  job.spec.channel->Send(std::move(event));
  jobs_.erase(job.id);
}

// Ends a job without any event. An unknown or already finished id is ignored.
void HttpWorker::Drop(uint64_t id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  DetachHop(*it->second);
  jobs_.erase(it);
}

void HttpWorker::ServeLocalFile(const TransferSpec& spec) {
  const std::filesystem::path& path = *spec.localFile;
  TransferEvent event;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // The path may come from a list in the package: shown escaped.
  const std::string shown = io::Escaped(path.string());
  if (!std::filesystem::exists(status)) {
    event.error = "file not found: " + shown;
  } else if (!std::filesystem::is_regular_file(status)) {
    event.error = "not a regular file: " + shown;
  } else if (auto size = std::filesystem::file_size(path, ec);
             !ec && size > spec.settings.maxBodyBytes) {
    event.error = fmt::format("file {} of {} bytes is larger than the limit of {} bytes", shown,
                              size, spec.settings.maxBodyBytes);
  } else {
    try {
      event.bytes = io::ReadFileBytes(path);
      event.transportOk = true;
    } catch (const io::FileError& error) {
      event.error = error.what();
    }
  }
  Post(mainThread_, spec.target, std::move(event));
}

}  // namespace engine::http::internal
