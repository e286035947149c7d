#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Names one added listener so exactly that one can be removed later. Zero names none.
using ListenerId = uint64_t;

// Listeners added and removed by id. They run in the order they were added. One removed
// while they run is skipped; one added while they run waits for the next time. A listener that
// throws goes to the error handler and the rest still run; without a handler the exception
// propagates.
template <class... Args>
class CallbackList {
 public:
  using Listener = std::function<void(Args...)>;
  using ErrorHandler = std::function<void(std::exception_ptr)>;

  ListenerId AddListener(Listener listener) {
    if (!listener) return 0;
    ListenerId id = ++lastId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
    return id;
  }

  // False when no listener has that id (never added, or already removed).
  bool RemoveListener(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->live = false;
        entries_.erase(it);
        return true;
      }
    return false;
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }

  size_t listenerCount() const { return entries_.size(); }

  void SetErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

  void Invoke(Args... args) {
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot) {
      if (!e->live) continue;
      if (!onError_) {
        e->listener(args...);
        continue;
      }
      try {
        e->listener(args...);
      } catch (...) {
        onError_(std::current_exception());
      }
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
    bool live;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  ListenerId lastId_ = 0;
  ErrorHandler onError_;
};

}  // namespace engine
