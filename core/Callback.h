#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Lifetime.h"

namespace callback_detail {

std::string Demangle(const char* name);

// The class name without its namespaces, for readable signatures.
std::string ShortName(const char* mangled);

template <class T>
struct TypeName {
  static std::string Get() { return ShortName(typeid(T).name()); }
};
template <>
struct TypeName<std::string> {
  static std::string Get() { return "string"; }
};
template <>
struct TypeName<int32_t> {
  static std::string Get() { return "int"; }
};
template <>
struct TypeName<uint64_t> {
  static std::string Get() { return "ulong"; }
};
template <>
struct TypeName<float> {
  static std::string Get() { return "float"; }
};
template <>
struct TypeName<bool> {
  static std::string Get() { return "bool"; }
};
template <class T>
struct TypeName<std::vector<T>> {
  static std::string Get() { return TypeName<T>::Get() + "[]"; }
};
template <class T>
struct TypeName<std::shared_ptr<T>> {
  static std::string Get() { return TypeName<T>::Get(); }
};

}  // namespace callback_detail

// What every listener of the message bus shares: who it belongs to (identity and
// life) and which method it is, so the same listener can be removed again.
class CallbackBase {
 public:
  virtual ~CallbackBase() = default;

  bool SameAs(const CallbackBase& other) const {
    return target_ == other.target_ && method_ == other.method_;
  }
  bool OwnerAlive() const { return !life_.expired(); }
  const std::string& ownerType() const { return ownerType_; }

 protected:
  using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

  const void* target_ = nullptr;
  MethodKey method_{};
  std::weak_ptr<const engine::Lifetime::Token> life_;
  std::string ownerType_;
};

// A listener with the argument types Args: Callback<>, Callback<T>, Callback<T, U>,
// Callback<T, U, V>. Its signature is its type; chains never mix signatures.
template <class... Args>
class Callback : public CallbackBase {
 public:
  using Function = std::function<void(const Args&...)>;

  // A method of an object that has a lifetime: never called once the object is gone.
  template <class T, class C, class... P>
  requires std::derived_from<T, C> && std::derived_from<T, engine::Lifetime> &&
      (sizeof...(P) == sizeof...(Args)) &&
      (std::is_same_v<std::decay_t<P>, Args> && ...) static Callback
      Of(T* target, void (C::*method)(P...)) {
    Callback cb;
    cb.target_ = static_cast<const void*>(target);
    static_assert(sizeof(method) <= sizeof(MethodKey));
    std::memcpy(cb.method_.data(), &method, sizeof(method));
    cb.life_ = static_cast<const engine::Lifetime*>(target)->LifeToken();
    cb.ownerType_ = callback_detail::Demangle(typeid(T).name());
    cb.fn_ = [target, method](const Args&... args) { (target->*method)(args...); };
    return cb;
  }

  // A function owned by `owner`; `key` tells it apart from the owner's other functions.
  static Callback Bind(const engine::Lifetime& owner, const void* key, Function fn) {
    Callback cb;
    cb.target_ = &owner;
    std::memcpy(cb.method_.data(), &key, sizeof(key));
    cb.life_ = owner.LifeToken();
    cb.ownerType_ = callback_detail::Demangle(typeid(owner).name());
    cb.fn_ = std::move(fn);
    return cb;
  }

  void Invoke(const Args&... args) const { fn_(args...); }

  static std::string SignatureName() {
    if constexpr (sizeof...(Args) == 0) {
      return "Callback";
    } else {
      std::string name = "Callback<";
      bool first = true;
      ((name += (first ? "" : ", ") + callback_detail::TypeName<Args>::Get(), first = false), ...);
      return name + ">";
    }
  }

 private:
  Function fn_;
};
