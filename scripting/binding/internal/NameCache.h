#pragma once

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/binding/LuaFunction.h"

namespace binding::internal {

// Dotted names ("Game.Init") cut once into their keys, each an interned Lua string
// held in the registry, so a look-up by name is a few raw table reads. What a name
// reaches is read afresh every time; only the cutting is kept. Bounded: once full it
// starts over. Main thread only; emptied when its state closes. Its own small
// open-addressed table, inline: calls by name are the shell's most frequent way into
// the scripts, and a general hash map's prime modulo costs more than the reads.
class NameCache {
 public:
  struct Entry {
    std::string name;
    std::vector<int> keys;  // registry references: a global, then the fields below it
    LuaFunction function;   // the function last found under the name, for FindFunction
  };

  static constexpr size_t kMaxNames = 512;

  NameCache() = default;
  NameCache(const NameCache&) = delete;
  NameCache& operator=(const NameCache&) = delete;

  // The entry of `name`, made on first use. Starting over drops every other entry.
  Entry& Find(lua_State* L, std::string_view name) {
    uint32_t hash = HashOf(name);
    if (!slots_.empty()) {
      for (size_t i = hash & (kSlots - 1); slots_[i].entry >= 0; i = (i + 1) & (kSlots - 1)) {
        if (slots_[i].hash != hash) continue;
        Entry& entry = entries_[static_cast<size_t>(slots_[i].entry)];
        if (SameText(entry.name, name)) return entry;
      }
    }
    return Add(L, name, hash);
  }
  // Pushes the value the entry reaches now and returns true, or returns false when a
  // table on its path is missing. Raw reads. The tables on the path stay below the
  // value (one call fewer per part): the caller restores the stack top.
  static bool Push(lua_State* L, const Entry& entry) {
    const int* key = entry.keys.data();
    const int* end = key + entry.keys.size();
    lua_rawgeti(L, LUA_REGISTRYINDEX, *key);
    lua_rawget(L, LUA_GLOBALSINDEX);
    while (++key != end) {
      if (!lua_istable(L, -1)) return false;
      lua_rawgeti(L, LUA_REGISTRYINDEX, *key);
      lua_rawget(L, -2);
    }
    return true;
  }
  // Forgets every name; releases the keys while L is given.
  void Clear(lua_State* L);

 private:
  static constexpr size_t kSlots = kMaxNames * 2;  // a power of two, at most half full
  static_assert((kSlots & (kSlots - 1)) == 0);

  template <class T>
  static T Load(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }

  // Eight bytes at a time, mixed by multiplication; the last bytes are read as one
  // overlapping word, never byte by byte.
  static uint32_t HashOf(std::string_view name) {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const char* data = name.data();
    size_t size = name.size();
    uint64_t hash = (size + 1) * kMul;
    size_t at = 0;
    for (; at + 8 < size; at += 8) {
      hash = (hash ^ Load<uint64_t>(data + at)) * kMul;
      hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    if (size >= 8) {
      tail = Load<uint64_t>(data + size - 8);
    } else if (size >= 4) {
      tail = Load<uint32_t>(data) | static_cast<uint64_t>(Load<uint32_t>(data + size - 4)) << 32;
    } else {
      for (size_t i = 0; i < size; ++i) tail = tail << 8 | static_cast<unsigned char>(data[i]);
    }
    hash = (hash ^ tail) * kMul;
    return static_cast<uint32_t>(hash >> 32);
  }

  // Compared a word at a time, like the hash.
  static bool SameText(std::string_view a, std::string_view b) {
    size_t size = a.size();
    if (size != b.size()) return false;
    if (size < 8) return a == b;
    for (size_t at = 0; at + 8 < size; at += 8)
      if (Load<uint64_t>(a.data() + at) != Load<uint64_t>(b.data() + at)) return false;
    return Load<uint64_t>(a.data() + size - 8) == Load<uint64_t>(b.data() + size - 8);
  }

  Entry& Add(lua_State* L, std::string_view name, uint32_t hash);

  struct Slot {
    uint32_t hash = 0;
    int32_t entry = -1;  // index into entries_; -1 free
  };

  std::vector<Entry> entries_;  // reserved whole, so addresses stay for FindFunction
  std::vector<Slot> slots_;
};

}  // namespace binding::internal
