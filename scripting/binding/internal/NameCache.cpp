/*
 * Fills and empties the cache behind look-ups by dotted name: a name is cut into keys, each key is
 * pinned in the Lua registry, and a slot records the hash and the entry's index.
 */
#include "scripting/binding/internal/NameCache.h"

#include <lua.hpp>

namespace binding::internal {
namespace {

// "a.b.c" is the field "c" of the table a.b, from the globals; a name without a "."
// after its first character (".Init", "Main") is one global.
std::vector<std::string_view> KeysOf(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name};
  std::vector<std::string_view> keys;
  std::string_view path = name.substr(0, dot);
  for (size_t start = 0;;) {
    size_t next = path.find('.', start);
    keys.push_back(path.substr(start, next == std::string_view::npos ? path.npos : next - start));
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  keys.push_back(name.substr(dot + 1));
  return keys;
}

}  // namespace

NameCache::Entry& NameCache::Add(lua_State* L, std::string_view name, uint32_t hash) {
  // Starting over at 512 names keeps entries_ within its reserved capacity, so entries never move,
  // and leaves half of the 1024 slots free, so the probe below ends.
  if (entries_.size() >= kMaxNames) Clear(L);
  if (slots_.empty()) {
    slots_.assign(kSlots, Slot{});
    entries_.reserve(kMaxNames);
  }
  size_t slot = hash & (kSlots - 1);
  while (slots_[slot].entry >= 0) slot = (slot + 1) & (kSlots - 1);
  Entry entry;
  entry.name = name;
  for (std::string_view key : KeysOf(name)) {
    lua_pushlstring(L, key.data(), key.size());
    // luaL_ref pops the string, so the stack stays level.
    entry.keys.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  // The index is taken before the push_back that fills it.
  slots_[slot] = Slot{hash, static_cast<int32_t>(entries_.size())};
  entries_.push_back(std::move(entry));
  return entries_.back();
}

void NameCache::Clear(lua_State* L) {
  if (L != nullptr)
    for (const Entry& entry : entries_)
      for (int key : entry.keys) luaL_unref(L, LUA_REGISTRYINDEX, key);
  entries_.clear();
  slots_.clear();
}

}  // namespace binding::internal
