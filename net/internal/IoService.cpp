#include "net/internal/IoService.h"

#include <mutex>

#include "core/Util.h"

namespace Norvane::internal {

std::shared_ptr<IoService> IoService::Shared() {
  // Only a lookup: the service lives as long as the clients that hold it.
  static std::mutex mutex;
  static std::weak_ptr<IoService> current;
  std::lock_guard lock(mutex);
  std::shared_ptr<IoService> service = current.lock();
  if (!service) {
    service = std::make_shared<IoService>();
    current = service;
  }
  return service;
}

IoService::IoService() : work_(asio::make_work_guard(context_)), thread_([this] { Run(); }) {}

IoService::~IoService() {
  // The clients closed their sockets; the run ends once their last completions have run.
  work_.reset();
  thread_.join();
}

void IoService::Run() {
  for (;;) {
    try {
      context_.run();
      return;
    } catch (const std::exception& e) {
      Util::Write(engine::LogType::Exception, std::string("socket completion failed: ") + e.what());
    }
  }
}

}  // namespace Norvane::internal
