#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace binding {

struct ScriptFile {
  std::string path;   // for messages and the chunk name
  std::string bytes;  // text, or LuaJIT byte code when allowed
};

// Finds and reads script files for a state: its `require` searcher and DoFile.
// Folders become search patterns ("/data/Lua" -> "/data/Lua/?.lua"), tried in order.
class ScriptLoader {
 public:
  ScriptLoader() = default;
  virtual ~ScriptLoader() = default;
  ScriptLoader(const ScriptLoader&) = delete;
  ScriptLoader& operator=(const ScriptLoader&) = delete;

  // Adds an absolute folder (a relative one throws std::invalid_argument naming it);
  // "\" becomes "/", and a pattern already listed is not added again.
  void AddSearchPath(std::string_view folder);
  const std::vector<std::string>& searchPatterns() const { return patterns_; }

  // The file a script name resolves to: empty finds nothing; an absolute name is
  // taken as it is (".lua" appended when missing); otherwise a trailing ".lua" is
  // dropped and the first pattern whose file exists wins.
  std::optional<std::string> FindFile(std::string_view name) const;
  // The found file and its bytes; nothing when no file matches or it cannot be read.
  virtual std::optional<ScriptFile> ReadFile(std::string_view name) const;

  // Off: only text scripts load. On: precompiled LuaJIT byte code loads too.
  bool byteCodeAllowed() const { return byteCode_; }
  void SetByteCodeAllowed(bool allowed) { byteCode_ = allowed; }

  // Loads a file's chunk onto L; on failure pushes the message instead and returns false.
  bool Load(lua_State* L, const ScriptFile& file) const;

 private:
  std::vector<std::string> patterns_;
  bool byteCode_ = false;
};

namespace internal {
// Loads `bytes` as a chunk (skipping a UTF-8 byte-order mark); byte code only when
// allowed. Pushes the function, or the message and returns false.
bool LoadChunk(lua_State* L, std::string_view bytes, const std::string& chunkName,
               bool allowByteCode);
}  // namespace internal

}  // namespace binding
