#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/HttpClock.h"
#include "engine/http/internal/TransferSpec.h"

namespace engine::http::internal {

// How a hop ended, as the worker sees it.
struct HopEnd {
  enum class Kind { Failed, Redirect, Complete };
  Kind kind = Kind::Failed;
  std::string error;  // Failed
  bool transient = false;
  long status = 0;         // Redirect, Complete
  std::string location;    // Redirect: absolute
  std::string statusLine;  // Complete
  std::string body;        // Complete, web requests
};

// One exchange of a request with one URL: a libcurl easy handle and what its callbacks
// learn. Redirects are followed by the worker as new hops, so each hop sees exactly one
// final response. Worker thread only. Shows the response to the target through the
// request's channel: the headers, then the body in chunks (streams only), except for a
// response that will not be the last (a redirect, or a 5xx that is to be retried).
class Hop {
 public:
  using TimePoint = HttpClock::TimePoint;

  // `retryServerErrors`: a 5xx answer will be retried, so it is held back.
  Hop(const TransferSpec& spec, std::string url, bool post, const HttpClock& clock,
      bool retryServerErrors);
  ~Hop();
  Hop(const Hop&) = delete;
  Hop& operator=(const Hop&) = delete;

  // Makes the easy handle; false when libcurl cannot.
  bool Open(void* owner);
  CURL* easy() const { return easy_.get(); }
  // Whether headers or a chunk of this hop reached the channel.
  bool shown() const { return shown_; }
  // The status of the response once its headers have all arrived; 0 before.
  long FinalStatus() const { return headersFinal_ ? Status() : 0; }

  // The time-outs that only the worker can see: no byte for the no-progress time-out, or
  // too few over the rate window. Returns the failure, if one is due.
  std::optional<std::string> CheckTime(TimePoint now);
  // Resumes a transfer paused for its consumer once the consumer has caught up.
  void ResumeIfRoom(TimePoint now);
  // Time spent paused for the consumer.
  std::chrono::nanoseconds PausedFor(TimePoint now) const;

  // The end as libcurl reported it.
  HopEnd End(CURLcode result);

 private:
  struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
  };
  struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  bool streaming() const { return spec_.mode == TransferSpec::Mode::Stream; }
  long Status() const;
  void Moved(uint64_t bytes);
  // Stops the transfer with our own reason (the callback then returns an error).
  void Refuse(std::string error);
  bool OnHeaderBlockEnd();
  size_t TakeBody(char* data, size_t size);

  static size_t OnHeader(char* data, size_t size, size_t count, void* user);
  static size_t OnBody(char* data, size_t size, size_t count, void* user);
  static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent);
  static int OnConnected(void* user, char*, char*, int, int);

  const TransferSpec& spec_;
  const std::string url_;
  const bool post_;
  const HttpClock& clock_;
  const bool retryServerErrors_;
  std::unique_ptr<CURL, EasyDeleter> easy_;
  std::unique_ptr<curl_slist, ListDeleter> requestHeaders_;
  char errorBuffer_[CURL_ERROR_SIZE] = {};

  std::optional<std::string> refused_;  // our own reason for stopping the transfer
  std::string statusLine_;
  uint64_t headerBytes_ = 0;
  uint64_t bodyBytes_ = 0;
  bool headersFinal_ = false;
  bool discard_ = false;   // the body belongs to a response that is not shown
  bool heldBack_ = false;  // a 5xx to be retried
  std::string location_;   // of the latest header block; once redirect_, absolute
  bool redirect_ = false;  // a redirect to follow
  bool shown_ = false;
  std::string body_;  // web requests

  // Progress, for the time-outs.
  bool connected_ = false;
  uint64_t moved_ = 0;  // bytes either way, headers included
  curl_off_t sent_ = 0;
  TimePoint lastProgress_{};
  TimePoint windowStart_{};
  uint64_t movedAtWindowStart_ = 0;
  bool paused_ = false;
  TimePoint pausedSince_{};
  std::chrono::nanoseconds pausedTotal_{0};
};

// Whether a libcurl failure may go away on another attempt.
bool IsTransient(CURLcode result);

// A text from the outside (a status line, an error) made short and printable.
std::string ShowableText(std::string_view text);

// Whether `text` starts with `prefix`, ASCII letters compared without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace engine::http::internal
