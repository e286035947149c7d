#include "scripting/binding/ScriptLoader.h"

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace binding {
namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

void ScriptLoader::AddSearchPath(std::string_view folder) {
  std::string pattern(folder);
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  if (pattern.empty() || !std::filesystem::path(pattern).is_absolute())
    throw std::invalid_argument("search folder must be an absolute path: " + std::string(folder));
  if (pattern.back() != '/') pattern += '/';
  pattern += "?.lua";
  if (std::find(patterns_.begin(), patterns_.end(), pattern) == patterns_.end())
    patterns_.push_back(std::move(pattern));
}

std::optional<std::string> ScriptLoader::FindFile(std::string_view name) const {
  if (name.empty()) return std::nullopt;
  if (std::filesystem::path(name).is_absolute()) {
    std::string path(name);
    if (!EndsWith(path, ".lua")) path += ".lua";
    if (IsFile(path)) return path;
    return std::nullopt;
  }
  if (EndsWith(name, ".lua")) name.remove_suffix(4);
  for (const std::string& pattern : patterns_) {
    std::string path = pattern;
    for (size_t at = path.find('?'); at != std::string::npos; at = path.find('?', at + name.size()))
      path.replace(at, 1, name);
    if (IsFile(path)) return path;
  }
  return std::nullopt;
}

std::optional<ScriptFile> ScriptLoader::ReadFile(std::string_view name) const {
  std::optional<std::string> path = FindFile(name);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  ScriptFile file{*path, std::string(std::istreambuf_iterator<char>(in), {})};
  if (in.bad()) return std::nullopt;
  return file;
}

bool ScriptLoader::Load(lua_State* L, const ScriptFile& file) const {
  return internal::LoadChunk(L, file.bytes, "@" + file.path, byteCode_);
}

namespace internal {

bool LoadChunk(lua_State* L, std::string_view bytes, const std::string& chunkName,
               bool allowByteCode) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.substr(0, 3) == "\x1bLJ" && !allowByteCode) {
    std::string message =
        chunkName.substr(chunkName.starts_with('@') ? 1 : 0) + ": byte code is not allowed";
    lua_pushlstring(L, message.data(), message.size());
    return false;
  }
  return luaL_loadbuffer(L, bytes.data(), bytes.size(), chunkName.c_str()) == 0;
}

}  // namespace internal

}  // namespace binding
