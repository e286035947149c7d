#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/http/BodyObserver.h"
#include "engine/http/HttpSettings.h"
#include "engine/http/internal/TransferChannel.h"
#include "engine/http/internal/TransferTarget.h"

namespace engine::http::internal {

// One request as the main thread asks for it.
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
  std::shared_ptr<TransferChannel> channel;  // network requests: the way to the target
  // The target can take a new attempt after it was shown part of a failed one.
  bool restartable = false;
  // The target judges a complete 2xx body before it counts (BodyEnd, then Accept or
  // Reject).
  bool verified = false;
  // Streams: sees every body byte shown to the target, on the worker.
  std::shared_ptr<BodyObserver> observer;
};

}  // namespace engine::http::internal
