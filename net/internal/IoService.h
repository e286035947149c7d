#pragma once

#include <memory>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace Norvane::internal {

// The one I/O thread on which every socket client's completions run. Shared by the
// clients alive at a time; it ends when the last client lets go. Owners are main-thread objects:
// no completion holds it, so it is never released on its own thread.
class IoService {
 public:
  static std::shared_ptr<IoService> Shared();

  IoService();
  ~IoService();
  IoService(const IoService&) = delete;
  IoService& operator=(const IoService&) = delete;

  asio::io_context& context() { return context_; }

 private:
  void Run();

  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace Norvane::internal
