#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/http/HttpSettings.h"
#include "engine/http/StreamRequest.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::http {

class HttpService;

namespace internal {
class HttpWorker;
}

// The streaming client: GET and POST over http and https on the service's worker. A
// request is done at the response headers; the body is then read on the worker in chunks
// of at most kStreamChunkBytes, each handed to the main thread in order. A consumer that
// falls behind pauses the transfer (HttpSettings::maxQueuedBytes), so memory stays bounded.
// Releasing the client cancels its requests in flight (none of their handlers runs again).
// A client must not outlive its service; if it does, its new requests fail at once.
class HttpClient {
 public:
  explicit HttpClient(HttpService& service);
  HttpClient(HttpService& service, HttpSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // With the client's settings, or with settings of the request's own.
  std::shared_ptr<StreamRequest> Get(std::string url, StreamHandlers handlers = {});
  std::shared_ptr<StreamRequest> Get(std::string url, StreamHandlers handlers,
                                     const HttpSettings& settings);
  std::shared_ptr<StreamRequest> Post(std::string url, std::string body, std::string contentType,
                                      StreamHandlers handlers = {});
  std::shared_ptr<StreamRequest> Post(std::string url, std::string body, std::string contentType,
                                      StreamHandlers handlers, const HttpSettings& settings);
  void CancelAll();

  const HttpSettings& settings() const { return settings_; }

 private:
  std::shared_ptr<StreamRequest> Send(std::string url, bool post, std::string body,
                                      std::string contentType, StreamHandlers handlers,
                                      const HttpSettings& settings);

  MainThreadQueue& mainThread_;
  std::weak_ptr<internal::HttpWorker> worker_;
  HttpSettings settings_;
  std::vector<std::weak_ptr<StreamRequest>> inFlight_;
};

}  // namespace engine::http
