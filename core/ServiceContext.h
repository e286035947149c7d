#pragma once

#include <memory>
#include <type_traits>

#include "engine/di/Injector.h"
#include "engine/scene/Component.h"

// The part of the service context that every lookup needs: the process-wide context
// (empty until it launches, empty again once it is gone) and its typed lookup.
class ServiceContext {
 public:
  virtual ~ServiceContext() = default;

  static std::weak_ptr<ServiceContext> mySelf;

  // The manager bound for T, or null: unbound, destroyed, or released. A manager's release
  // runs when its destruction begins, while its object is still being torn down; from then
  // on the manager answers nothing.
  template <class T>
  T* GetComponent2() const {
    T* found = injector_->Get<T>();
    return found != nullptr && IsReleased(*found) ? nullptr : found;
  }

  const std::shared_ptr<engine::Injector>& injector() const { return injector_; }

  static void ResetForTests() { mySelf.reset(); }

 protected:
  std::shared_ptr<engine::Injector> injector_ = std::make_shared<engine::Injector>();

 private:
  // Bindings of components, directly or through an interface, are released once the
  // component's destruction has begun.
  template <class T>
  static bool IsReleased(const T& found) {
    if constexpr (std::is_base_of_v<engine::Component, T>) {
      return found.isBeingDestroyed();
    } else if constexpr (std::is_polymorphic_v<T>) {
      auto* component = dynamic_cast<const engine::Component*>(&found);
      return component != nullptr && component->isBeingDestroyed();
    } else {
      return false;
    }
  }
};

// The lookup through the process-wide context; null before launch and during teardown.
template <class T>
T* GetComponent2() {
  auto context = ServiceContext::mySelf.lock();
  return context ? context->GetComponent2<T>() : nullptr;
}
