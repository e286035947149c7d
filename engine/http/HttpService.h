#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/http/HttpClock.h"
#include "engine/http/HttpSettings.h"
#include "engine/http/WebRequest.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::http {

namespace internal {
class HttpWorker;
}  // namespace internal

// What the service's worker shares among all requests.
struct HttpServiceOptions {
  // Transfers that run at once; later ones wait their turn in order, so a burst of
  // requests never runs out of sockets.
  int maxConcurrentTransfers = 16;
  // The time of the time-outs and back-off waits; real time when empty.
  std::shared_ptr<const HttpClock> clock;
};

// Owns the HTTP worker thread (libcurl's multi interface) and makes web requests.
// Owned by whoever creates it, on the main thread; it must not outlive `mainThread`,
// into which every result is posted. Destroying it fails the web requests still in
// flight with "HTTP service stopped".
class HttpService {
 public:
  explicit HttpService(MainThreadQueue& mainThread, HttpSettings settings = {},
                       HttpServiceOptions options = {});
  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // GET of http://, https://, "jar:file://" + P + "!/assets/" + R (served from
  // P + "/StreamingAssets/" + R) or file:// + path. A URL that cannot be served fails at once.
  // With the service's settings, or with settings of the request's own.
  std::shared_ptr<WebRequest> Get(std::string url);
  std::shared_ptr<WebRequest> Get(std::string url, const HttpSettings& settings);

  const HttpSettings& settings() const { return settings_; }

 private:
  friend class HttpClient;

  MainThreadQueue& mainThread() const { return mainThread_; }
  std::weak_ptr<internal::HttpWorker> worker() const { return worker_; }

  MainThreadQueue& mainThread_;
  HttpSettings settings_;
  std::shared_ptr<internal::HttpWorker> worker_;
  std::vector<std::weak_ptr<WebRequest>> inFlight_;
};

}  // namespace engine::http
