#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "scripting/binding/Boundary.h"
#include "scripting/binding/StackGuard.h"
#include "scripting/binding/Value.h"
#include "scripting/binding/internal/Box.h"

namespace binding::internal {

// One form of a bound function: chosen when the argument count equals `arity`
// and every argument fits its parameter.
class Overload {
 public:
  // What Invoke returns when an argument does not fit its parameter.
  static constexpr int kNoFit = -1;

  explicit Overload(int arity) : arity_(arity) {}
  virtual ~Overload() = default;
  int arity() const { return arity_; }
  // Every argument passes its parameter's Test; settles the choice among forms.
  virtual bool Matches(lua_State* L) const = 0;
  // Converts the arguments, calls, pushes the results; returns their count, or
  // kNoFit (nothing called, nothing pushed) when an argument does not fit.
  // Conversion errors of a fitting argument (out of range, destroyed) throw ArgError.
  virtual int Invoke(lua_State* L) const = 0;
  // The lua_CFunction of a bound function whose first form this is (upvalue 1: the Method).
  virtual lua_CFunction thunk() const = 0;

 private:
  int arity_;
};

// A bound function with its forms; the C closure's upvalue points at it.
struct Method {
  std::string invalidArguments;  // "invalid arguments to method: Norvane.PanelManager.CreatePanel"
  std::vector<std::unique_ptr<Overload>> overloads;

  // Chooses the form by the arguments and calls it; throws ArgError(invalidArguments)
  // when none fits.
  int Dispatch(lua_State* L) const;
};

// The lua_CFunction of a bound function whose first form is a Form: while that is its
// only form (nearly always), calls it without a virtual call; else dispatches.
template <class Form>
int FormThunk(lua_State* L) {
  const auto* method = static_cast<const Method*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Protect(L, [method](lua_State* L) {
    if (method->overloads.size() != 1) return method->Dispatch(L);
    const auto& form = static_cast<const Form&>(*method->overloads.front());
    if (lua_gettop(L) == form.arity()) {
      StackGuard guard(L);
      int results = form.Form::Invoke(L);
      if (results != Overload::kNoFit) {
        guard.Expect(results);
        return results;
      }
    }
    throw ArgError(method->invalidArguments);
  });
}

// Thrown by Param<P>::Take for an argument that does not fit; caught in Invoke.
struct NoFit {};

// An object of registered class T (or a subclass) at `i`; NoFit for anything else.
template <class T>
T* TakeBound(lua_State* L, int i) {
  // A live object of exactly T, the usual self, is settled without walking bases.
  if (const Box* box = ToBox(L, i); box != nullptr && box->cls->typeInfo == &typeid(T)) {
    if (!box->Alive()) throw ArgError(box->cls->fullName + " used after destroy");
    return InstanceAs<T>(box->ptr);
  }
  void* p = TakeInstance(L, i, typeid(T));
  if (p == nullptr) throw NoFit{};
  return InstanceAs<T>(p);
}

// How a C++ parameter type P is taken from the stack: Test (does the argument
// fit) and Take (the same test, throwing NoFit, then the conversion).
template <class P>
struct Param {
  using D = std::remove_cvref_t<P>;
  using Held = D;
  static bool Test(lua_State* L, int i) { return Value<D>::Test(L, i); }
  static Held Take(lua_State* L, int i) {
    if (!Value<D>::Test(L, i)) throw NoFit{};
    return Value<D>::Read(L, i);
  }
  static D&& Pass(Held& h) { return std::move(h); }
};

// Registered classes by reference: never nil.
template <class P>
requires(std::is_reference_v<P>&& kBound<P>) struct Param<P> {
  using D = std::remove_cvref_t<P>;
  using Held = D*;
  static bool Test(lua_State* L, int i) { return Value<D>::Test(L, i); }
  static Held Take(lua_State* L, int i) { return TakeBound<D>(L, i); }
  static P Pass(Held h) { return *h; }
};

// Registered classes by pointer: nil gives null.
template <class P>
requires(std::is_pointer_v<P>&& kBound<std::remove_pointer_t<P>>) struct Param<P> {
  using D = std::remove_cv_t<std::remove_pointer_t<P>>;
  using Held = D*;
  static bool Test(lua_State* L, int i) { return lua_isnil(L, i) || Value<D>::Test(L, i); }
  static Held Take(lua_State* L, int i) { return lua_isnil(L, i) ? nullptr : TakeBound<D>(L, i); }
  static P Pass(Held h) { return h; }
};

template <class P>
requires IsSharedPtr<std::remove_cvref_t<P>>::value struct Param<P> {
  using D = std::remove_cvref_t<P>;
  using E = std::remove_const_t<typename IsSharedPtr<D>::Element>;
  using Held = D;
  static bool Test(lua_State* L, int i) { return lua_isnil(L, i) || Value<E>::Test(L, i); }
  static Held Take(lua_State* L, int i) {
    if (lua_isnil(L, i)) return nullptr;
    E* p = TakeBound<E>(L, i);
    return std::shared_ptr<E>(SharedOwner(L, i), p);
  }
  static D&& Pass(Held& h) { return std::move(h); }
};

template <class P>
requires IsRef<std::remove_cvref_t<P>>::value struct Param<P> {
  using D = std::remove_cvref_t<P>;
  using E = std::remove_const_t<typename IsRef<D>::Element>;
  using Held = D;
  static bool Test(lua_State* L, int i) { return lua_isnil(L, i) || Value<E>::Test(L, i); }
  static Held Take(lua_State* L, int i) { return lua_isnil(L, i) ? D() : D(TakeBound<E>(L, i)); }
  static D&& Pass(Held& h) { return std::move(h); }
};

// Signature of a callable: functions, member functions (self first), lambdas.
template <class F>
struct Signature : Signature<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Ret = R;
  using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> {
  using Ret = R;
  using Args = std::tuple<C&, A...>;
  using Lambda = std::tuple<A...>;  // when C is the lambda itself
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
  using Ret = R;
  using Args = std::tuple<const C&, A...>;
  using Lambda = std::tuple<A...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...) const> {};

template <class F>
struct ArgsOf {
  using Type = typename Signature<F>::Args;
};
template <class F>
requires requires { &std::remove_cvref_t<F>::operator(); }
struct ArgsOf<F> {
  using Type = typename Signature<decltype(&std::remove_cvref_t<F>::operator())>::Lambda;
};

template <class Fn, class R, class Args>
class OverloadOf;

template <class Fn, class R, class... A>
class OverloadOf<Fn, R, std::tuple<A...>> final : public Overload {
 public:
  explicit OverloadOf(Fn fn) : Overload(static_cast<int>(sizeof...(A))), fn_(std::move(fn)) {}

  bool Matches(lua_State* L) const override { return MatchAll(L, std::index_sequence_for<A...>{}); }
  int Invoke(lua_State* L) const override { return InvokeAll(L, std::index_sequence_for<A...>{}); }
  lua_CFunction thunk() const override { return &FormThunk<OverloadOf>; }

 private:
  template <size_t... I>
  bool MatchAll([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const {
    return (Param<A>::Test(L, static_cast<int>(I) + 1) && ...);
  }

  template <size_t... I>
  int InvokeAll([[maybe_unused]] lua_State* L, std::index_sequence<I...>) const {
    try {
      // Braces convert the arguments left to right.
      std::tuple<typename Param<A>::Held...> held{Param<A>::Take(L, static_cast<int>(I) + 1)...};
      (void)held;
      if constexpr (std::is_void_v<R>) {
        std::invoke(fn_, Param<A>::Pass(std::get<I>(held))...);
        return 0;
      } else {
        PushValue(L, std::invoke(fn_, Param<A>::Pass(std::get<I>(held))...));
        return 1;
      }
    } catch (const NoFit&) {
      // Only Take throws it: the call itself never ran.
      return kNoFit;
    }
  }

  Fn fn_;
};

template <class F>
std::unique_ptr<Overload> MakeOverload(F fn) {
  using R = typename Signature<F>::Ret;
  using Args = typename ArgsOf<F>::Type;
  return std::make_unique<OverloadOf<F, R, Args>>(std::move(fn));
}

}  // namespace binding::internal
