#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"
#include "scripting/binding/State.h"
#include "scripting/binding/internal/Method.h"
#include "scripting/binding/internal/Registrar.h"

namespace binding {

namespace internal {

// Member functions become callables taking the registered class itself, so members
// declared in an unregistered base still check against the class being bound.
template <class T, class C, class R, class... A>
auto AdaptPointer(R (C::*f)(A...)) {
  static_assert(std::is_base_of_v<C, T>);
  return [f](T& self, A... a) -> R { return (self.*f)(std::forward<A>(a)...); };
}
template <class T, class C, class R, class... A>
auto AdaptPointer(R (C::*f)(A...) const) {
  static_assert(std::is_base_of_v<C, T>);
  return [f](const T& self, A... a) -> R { return (self.*f)(std::forward<A>(a)...); };
}

template <class T, class F>
auto AdaptMember(F f) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    return AdaptPointer<T>(f);
  } else {
    return f;
  }
}
// Static functions, static variables and constants: shared by classes and libraries.
template <class Self>
class StaticMembers {
 public:
  // A static function; several callables make several forms, chosen by argument
  // count and types.
  template <class... F>
  Self& Static(std::string_view name, F... forms) {
    (registrar().AddStatic(name, MakeOverload(std::move(forms))), ...);
    return self();
  }
  // A static variable read by `getter()`; read-only without a setter.
  template <class G>
  Self& StaticVar(std::string_view name, G getter) {
    registrar().AddStaticVar(name, MakeOverload(std::move(getter)), nullptr);
    return self();
  }
  template <class G, class S>
  Self& StaticVar(std::string_view name, G getter, S setter) {
    registrar().AddStaticVar(name, MakeOverload(std::move(getter)),
                             MakeOverload(std::move(setter)));
    return self();
  }
  // A read-only constant; its value is pushed once, now.
  template <class V>
  Self& Const(std::string_view name, const V& value) {
    PushValue(registrar().L(), value);
    registrar().AddConstFromTop(name);
    return self();
  }

 protected:
  StaticMembers() = default;
  internal::Registrar& registrar() { return *self().registrar_; }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace internal

// Registers class T with instances. Engine objects (deriving engine::Object) get
// the shared __eq; every class gets __tostring. See Binding.h for an example.
template <class T>
class Class : public internal::StaticMembers<Class<T>> {
 public:
  Class(State& state, std::string_view ns, std::string_view name) : core_(state.core()) {
    static_assert(std::is_class_v<T>);
    internal::ClassInfo& info = core_.AddClass(typeid(T));
    if constexpr (std::is_base_of_v<engine::Object, T>) {
      info.engineObject = true;
      info.toObject = [](void* p) -> engine::Object* { return static_cast<T*>(p); };
    }
    info_ = &info;
    registrar_.emplace(core_, ns, name, &info, typeid(T));
  }

  // The registered base class: its members, and checks for it accept T.
  template <class B>
  Class& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
    const internal::ClassInfo* base = core_.Find(typeid(B));
    if (base == nullptr) throw std::logic_error("base class not registered for " + info_->fullName);
    if constexpr (!std::is_base_of_v<engine::Object, T>)
      info_->toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    registrar_->SetBase(*base);
    return *this;
  }

  // An instance method: member functions or callables taking T& (or const T&) first.
  template <class... F>
  Class& Method(std::string_view name, F... forms) {
    (registrar_->AddMethod(name, internal::MakeOverload(internal::AdaptMember<T>(forms))), ...);
    return *this;
  }

  // "New" forms: factories returning std::shared_ptr<T> (or T).
  template <class... F>
  Class& New(F... factories) {
    return this->Static("New", std::move(factories)...);
  }
  // One "New" form calling T's constructor with these argument types.
  template <class... A>
  Class& Constructor() {
    return New([](A... a) { return std::make_shared<T>(std::move(a)...); });
  }

  // A variable read by `getter` (member function or callable taking const T&);
  // read-only without a setter (member function or callable taking T&, value).
  template <class G>
  Class& Var(std::string_view name, G getter) {
    registrar_->AddVar(name, internal::MakeOverload(internal::AdaptMember<T>(getter)), nullptr);
    return *this;
  }
  template <class G, class S>
  Class& Var(std::string_view name, G getter, S setter) {
    registrar_->AddVar(name, internal::MakeOverload(internal::AdaptMember<T>(getter)),
                       internal::MakeOverload(internal::AdaptMember<T>(setter)));
    return *this;
  }
  // A data member as a read-write variable. A member of a registered value class (a vector)
  // is read as a copy and set from one.
  template <class V, class C>
  Class& Field(std::string_view name, V C::*member) {
    using In = std::conditional_t<internal::kBound<V>, const V&, V>;
    return Var(
        name, [member](const T& self) -> const V& { return self.*member; },
        [member](T& self, In value) { self.*member = std::move(value); });
  }

 private:
  friend class internal::StaticMembers<Class<T>>;
  internal::StateCore& core_;
  internal::ClassInfo* info_ = nullptr;
  std::optional<internal::Registrar> registrar_;
};

// Registers a library: a table of static functions, variables and constants, with
// no instances. `type` names the C++ class it stands for, when there is one.
class Library : public internal::StaticMembers<Library> {
 public:
  Library(State& state, std::string_view ns, std::string_view name,
          const std::type_info& type = typeid(void)) {
    registrar_.emplace(state.core(), ns, name, nullptr, type);
  }

 private:
  friend class internal::StaticMembers<Library>;
  std::optional<internal::Registrar> registrar_;
};

}  // namespace binding
