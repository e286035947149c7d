#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/http/HttpSettings.h"
#include "engine/http/internal/TransferTarget.h"

namespace engine {
class MainThreadQueue;
}

namespace engine::http::internal {

// One transfer as the main thread asks for it.
struct TransferSpec {
  enum class Mode { WholeBody, Stream };
  Mode mode = Mode::WholeBody;
  std::string url;  // http or https, unless localFile is set
  bool post = false;
  std::string body;
  std::string contentType;
  std::optional<std::filesystem::path> localFile;  // served from disk instead of the network
  HttpSettings settings;
  std::weak_ptr<TransferTarget> target;
};

// The one HTTP worker thread: drives libcurl's multi interface and reads local files.
// Its only way out is the main-thread queue; it never dereferences a target.
class HttpWorker {
 public:
  explicit HttpWorker(MainThreadQueue& mainThread);
  ~HttpWorker();  // stops the thread; transfers in flight end without a report
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  // Thread-safe. Returns the transfer's id.
  uint64_t Submit(TransferSpec spec);
  // Thread-safe. Ends a transfer without a report; unknown ids are ignored.
  void Cancel(uint64_t id);

 private:
  struct Transfer;
  struct Command {
    uint64_t id = 0;
    std::optional<TransferSpec> start;  // none: cancel
  };

  void Push(Command command);
  void Run();
  void Execute(Command& command);
  void StartTransfer(uint64_t id, TransferSpec spec);
  void ServeLocalFile(const TransferSpec& spec);
  void ReapFinished();
  void Drop(uint64_t id);

  MainThreadQueue& mainThread_;
  CURLM* multi_ = nullptr;

  std::mutex mutex_;
  std::vector<Command> commands_;
  uint64_t nextId_ = 1;
  bool stopping_ = false;

  // Worker thread only.
  std::unordered_map<uint64_t, std::unique_ptr<Transfer>> transfers_;

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace engine::http::internal
