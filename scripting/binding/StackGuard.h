#pragma once

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace binding {

// Debug builds: checks that a binding function or call site leaves the Lua stack
// as it found it (plus `Expect`ed results). Skipped while an exception unwinds.
class StackGuard {
 public:
#ifdef NDEBUG
  explicit StackGuard(lua_State*, int = 0) {}
  void Expect(int) {}
#else
  explicit StackGuard(lua_State* L, int delta = 0)
      : L_(L),
        top_(L ? lua_gettop(L) : 0),
        delta_(delta),
        exceptions_(std::uncaught_exceptions()) {}
  ~StackGuard() {
    if (L_ == nullptr || std::uncaught_exceptions() != exceptions_) return;
    int now = lua_gettop(L_);
    if (now != top_ + delta_) {
      std::fprintf(stderr, "Lua stack unbalanced: expected %d values, found %d\n", top_ + delta_,
                   now);
      std::abort();
    }
  }
  void Expect(int delta) { delta_ = delta; }

 private:
  lua_State* L_;
  int top_;
  int delta_;
  int exceptions_;
#endif
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
};

}  // namespace binding
