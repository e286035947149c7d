#pragma once

#include <memory>

#include "engine/di/Injector.h"

// The part of the service context that every lookup needs: the process-wide context
// (empty until it launches, empty again once it is gone) and its typed lookup.
class ServiceContext {
 public:
  virtual ~ServiceContext() = default;

  static std::weak_ptr<ServiceContext> mySelf;

  // The manager bound for T, or null (unbound, destroyed, or no context).
  template <class T>
  T* GetComponent2() const {
    return injector_->Get<T>();
  }

  const std::shared_ptr<engine::Injector>& injector() const { return injector_; }

  static void ResetForTests() { mySelf.reset(); }

 protected:
  std::shared_ptr<engine::Injector> injector_ = std::make_shared<engine::Injector>();
};

// The lookup through the process-wide context; null before launch and during teardown.
template <class T>
T* GetComponent2() {
  auto context = ServiceContext::mySelf.lock();
  return context ? context->GetComponent2<T>() : nullptr;
}
