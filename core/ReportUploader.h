#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "core/IScriptFunction.h"

namespace engine {
class Engine;
}
namespace Norvane::internal {
class ReportPost;
}

// The uploads of error reports of one engine: one POST per report, each independent.
// At most kMaxInFlight run at once and kMaxWaiting more wait, in order; further reports
// are dropped, with one warning until the waiting line is empty again. Each upload's
// script function is called on the main thread, once with true on a 2xx answer or false
// on anything else (true, then false, when the call with true raises), then released;
// a function whose state has closed is neither called nor touched. Uploads log nothing
// of their own, and while one starts or completes busy() is true, so that the console
// does not send what that logs. Main thread.
class ReportUploader {
 public:
  static constexpr size_t kMaxInFlight = 4;
  static constexpr size_t kMaxWaiting = 64;

  explicit ReportUploader(engine::Engine& engine);
  // Stops what is in flight; the functions of unfinished uploads are released uncalled.
  ~ReportUploader();
  ReportUploader(const ReportUploader&) = delete;
  ReportUploader& operator=(const ReportUploader&) = delete;

  // Sends `body` to `url`; returns once the upload is started, queued or dropped. `luac`
  // may be null. A dropped upload's function gets false in a later frame.
  void Post(std::string url, std::string body, std::unique_ptr<IScriptFunction> luac);

  bool busy() const { return busy_ > 0; }
  size_t inFlight() const { return inFlight_.size(); }
  size_t waiting() const { return waiting_.size(); }

  // The script rules for one finished upload, for uploads that never got an engine too.
  static void Answer(std::unique_ptr<IScriptFunction> luac, bool succeeded);

 private:
  struct Upload {
    uint64_t id = 0;
    std::string url;
    std::string body;
    std::unique_ptr<IScriptFunction> luac;
    std::shared_ptr<Norvane::internal::ReportPost> post;
  };
  class BusyScope;

  void Start(Upload upload);
  void Complete(uint64_t id, std::optional<long> status);
  // Fails an upload in a later frame, as if its request had failed.
  void FailLater(std::unique_ptr<IScriptFunction> luac);
  void StartWaiting();

  engine::Engine& engine_;
  std::list<Upload> inFlight_;
  std::deque<Upload> waiting_;
  uint64_t nextId_ = 1;
  int busy_ = 0;
  bool warnedDrop_ = false;
  // Read by completions and posted tasks: they do nothing once the uploader is gone.
  std::shared_ptr<ReportUploader*> self_;
};
