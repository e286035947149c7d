#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Ref.h"

namespace engine {

// Dependency injection: binds a type to an instance, looks instances up by type and
// fills the members that a class declares in its own `void inject(const Injector&)`.
// Bindings never keep their instance alive: a destroyed instance reads as unbound.
class Injector : public std::enable_shared_from_this<Injector> {
 public:
  template <class T>
  void Bind(Ref<T> instance) {
    bindings_[typeid(T)] = [instance]() -> void* { return instance.get(); };
  }
  // Binds an interface to an engine-owned implementation.
  template <class Interface, class T>
  void BindAs(Ref<T> instance) {
    bindings_[typeid(Interface)] = [instance]() -> void* {
      return static_cast<Interface*>(instance.get());
    };
  }
  template <class T>
  void BindShared(std::weak_ptr<T> instance) {
    bindings_[typeid(T)] = [instance]() -> void* { return instance.lock().get(); };
  }

  template <class T>
  bool HasBinding() const {
    return bindings_.contains(typeid(T));
  }

  // The instance bound for T, or null when T is unbound or its instance is gone.
  template <class T>
  T* Get() const {
    auto it = bindings_.find(typeid(T));
    return it == bindings_.end() ? nullptr : static_cast<T*>(it->second());
  }

  template <class T>
  void Fill(Ref<T>& member) const {
    member = Ref<T>(Get<T>());
  }

  template <class T>
  void Inject(T& target) const {
    target.inject(*this);
  }

  void Clear() { bindings_.clear(); }

 private:
  std::unordered_map<std::type_index, std::function<void*()>> bindings_;
};

}  // namespace engine
