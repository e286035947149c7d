#pragma once

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "scripting/binding/ScriptError.h"
#include "scripting/binding/Userdata.h"

namespace binding {

namespace internal {
// "number expected, got string"
[[noreturn]] void ThrowExpected(lua_State* L, int index, const char* expected);
// "number out of range for an integer argument: -1 (0 to 4294967295)"
[[noreturn]] void ThrowOutOfRange(double value, int64_t min, uint64_t max);
engine::Variant ToVariant(lua_State* L, int index);
void PushVariant(lua_State* L, const engine::Variant& value);
}  // namespace internal

// How one C++ value type crosses: Test (does the Lua value fit, for choosing an
// overload), Read (convert a value that passed Test; throws ArgError when it is
// out of range), Check (Test or throw ArgError, then Read) and Push. The primary
// template is for registered classes, which cross as userdata: an object of
// another class never fits.
template <class T>
struct Value {
  static constexpr bool kBound = true;
  static bool Test(lua_State* L, int index) { return internal::IsInstance(L, index, typeid(T)); }
};

template <>
struct Value<bool> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TBOOLEAN; }
  static bool Read(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
  static bool Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "boolean");
    return Read(L, index);
  }
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
};

// Numbers and enumerations. An integer parameter takes a number truncated toward
// zero (2.7 gives 2, -2.7 gives -2) that then lies in the parameter's range; NaN,
// infinities and anything outside the range throw ArgError, never wrap.
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) struct Value<T> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TNUMBER; }
  static T Read(lua_State* L, int index) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<T>(Value<std::underlying_type_t<T>>::Read(L, index));
    } else if constexpr (std::is_integral_v<T>) {
      // Both bounds are powers of two (or zero), so exact as doubles.
      constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
      constexpr double hi = 2.0 * static_cast<double>(T{1} << (std::numeric_limits<T>::digits - 1));
      double value = lua_tonumber(L, index);
      double whole = std::trunc(value);
      if (!(whole >= lo && whole < hi))
        internal::ThrowOutOfRange(value, std::numeric_limits<T>::min(),
                                  std::numeric_limits<T>::max());
      return static_cast<T>(whole);
    } else {
      return static_cast<T>(lua_tonumber(L, index));
    }
  }
  static T Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "number");
    return Read(L, index);
  }
  static void Push(lua_State* L, T value) { lua_pushnumber(L, static_cast<lua_Number>(value)); }
};

// Texts and byte arrays both cross as Lua strings.
template <>
struct Value<std::string> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
  static std::string Read(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
  }
  static std::string Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "string");
    return Read(L, index);
  }
  static void Push(lua_State* L, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
  }
};

template <>
struct Value<const char*> {
  static constexpr bool kBound = false;
  static void Push(lua_State* L, const char* value) {
    if (value == nullptr)
      lua_pushnil(L);
    else
      lua_pushstring(L, value);
  }
};

template <>
struct Value<std::vector<uint8_t>> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TSTRING; }
  static std::vector<uint8_t> Read(lua_State* L, int index) {
    size_t length = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(lua_tolstring(L, index, &length));
    return std::vector<uint8_t>(bytes, bytes + length);
  }
  static std::vector<uint8_t> Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "string");
    return Read(L, index);
  }
  static void Push(lua_State* L, const std::vector<uint8_t>& value) {
    lua_pushlstring(L, reinterpret_cast<const char*>(value.data()), value.size());
  }
};

// As a parameter: a form that only nil fits.
template <>
struct Value<std::nullptr_t> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_isnil(L, index); }
  static std::nullptr_t Read(lua_State*, int) { return nullptr; }
  static std::nullptr_t Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "nil");
    return nullptr;
  }
  static void Push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

// Any script value: arrays as 1-based tables, objects as their registered class,
// tables and functions as handles (host objects holding a LuaTable or LuaFunction).
template <>
struct Value<engine::Variant> {
  static constexpr bool kBound = false;
  static bool Test(lua_State*, int) { return true; }
  static engine::Variant Read(lua_State* L, int index) { return internal::ToVariant(L, index); }
  static engine::Variant Check(lua_State* L, int index) { return Read(L, index); }
  static void Push(lua_State* L, const engine::Variant& value) { internal::PushVariant(L, value); }
};

// Host arrays as 1-based tables.
template <class T>
struct Value<std::vector<T>> {
  static constexpr bool kBound = false;
  static bool Test(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE; }
  static std::vector<T> Check(lua_State* L, int index) {
    if (!Test(L, index)) internal::ThrowExpected(L, index, "table");
    return Read(L, index);
  }
  // Elements are checked one by one: a wrong element is an error, not a misfit.
  static std::vector<T> Read(lua_State* L, int index) {
    int table = index > 0 ? index : lua_gettop(L) + index + 1;
    size_t count = lua_objlen(L, table);
    std::vector<T> out;
    out.reserve(count);
    for (size_t i = 1; i <= count; ++i) {
      lua_rawgeti(L, table, static_cast<int>(i));
      try {
        out.push_back(Value<T>::Check(L, -1));
      } catch (...) {
        lua_pop(L, 1);
        throw;
      }
      lua_pop(L, 1);
    }
    return out;
  }
  static void Push(lua_State* L, const std::vector<T>& values) {
    lua_createtable(L, static_cast<int>(values.size()), 0);
    int i = 0;
    for (const T& v : values) {
      Value<T>::Push(L, v);
      lua_rawseti(L, -2, ++i);
    }
  }
};

namespace internal {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {
  using Element = T;
};

// A registered class (crosses as userdata), as opposed to a value type.
template <class T>
inline constexpr bool kBound =
    std::is_class_v<std::remove_cvref_t<T>>&& Value<std::remove_cvref_t<T>>::kBound &&
    !IsSharedPtr<std::remove_cvref_t<T>>::value && !IsRef<std::remove_cvref_t<T>>::value;

}  // namespace internal

// Pushes any C++ value the way results of bound functions cross: engine objects
// (pointer, reference, Ref) weakly, shared_ptr shared, registered classes by value
// as a shared copy, everything else through Value<T>.
template <class V>
void PushValue(lua_State* L, V&& value) {
  using D = std::remove_cvref_t<V>;
  if constexpr (std::is_pointer_v<D> && !std::is_same_v<D, const char*> &&
                !std::is_same_v<D, char*>) {
    PushObject(L, const_cast<std::remove_const_t<std::remove_pointer_t<D>>*>(value));
  } else if constexpr (std::is_array_v<std::remove_reference_t<V>>) {
    Value<const char*>::Push(L, value);
  } else if constexpr (std::is_same_v<D, char*>) {
    Value<const char*>::Push(L, value);
  } else if constexpr (internal::IsSharedPtr<D>::value || internal::IsRef<D>::value) {
    PushObject(L, value);
  } else if constexpr (internal::kBound<D>) {
    if constexpr (std::is_base_of_v<engine::Object, D>) {
      static_assert(std::is_lvalue_reference_v<V>, "engine objects cross by reference");
      PushObject(L, const_cast<D*>(&value));
    } else {
      PushObject(L, std::make_shared<D>(std::forward<V>(value)));
    }
  } else {
    Value<D>::Push(L, std::forward<V>(value));
  }
}

}  // namespace binding
