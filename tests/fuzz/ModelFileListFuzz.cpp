// A model's "files.txt" as the update reads it (startup/ModelDiff): the bytes decoded as the
// fetch decodes them, read line by line, then every listed file compared with a fixed set of
// local copies. Every file taken stays under the data folder and the resource root; a refused
// line is one that does not parse; a file is pending exactly when its local copy differs.

#include <filesystem>
#include <map>
#include <string>

#include "engine/http/Url.h"
#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "startup/ModelDiff.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string kDataPath = "/nonexistent/data/";
const std::string kRoot = "http://res.example/ApkRes/StreamingAssets/";

// The local copies by listed path: their MD5s.
const std::map<std::string, std::string, std::less<>> kLocal = {
    {"Common/a.txt", "0123456789abcdef0123456789abcdef"},
    {"Common/Lua/main.lua", "d41d8cd98f00b204e9800998ecf8427e"},
    {"maps/x", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
};

bool StaysUnder(const std::filesystem::path& target, const std::filesystem::path& root) {
  std::filesystem::path inside = target.lexically_normal().lexically_relative(root);
  return !inside.empty() && *inside.begin() != ".." && *inside.begin() != ".";
}

void CheckLine(const FileListLine& line) {
  fuzz::Check(
      engine::io::IsSafeListedPath(line.localPath) && engine::io::IsSafeListedPath(line.urlPath),
      "a listed path is not safe");
  fuzz::Check(StaysUnder(kDataPath + std::string(line.localPath), kDataPath),
              "a listed file lands outside the data folder");
  fuzz::Check(line.urlPath.starts_with(line.localPath), "the local path is not the listed one");
  fuzz::Check(line.md5.size() == 32, "a listed MD5 is not 32 digits");
}

void CheckPending(const FileListLine& line, PendingFiles& pending) {
  auto local = kLocal.find(line.localPath);
  const std::optional<std::string> localMd5 =
      local == kLocal.end() ? std::nullopt : std::optional<std::string>(local->second);
  std::optional<PendingFile> file = PendingFileFor(kRoot, line, localMd5);
  fuzz::Check(file.has_value() == (localMd5 != line.md5), "pending though current, or not");
  if (!file) return;
  fuzz::Check(file->url == engine::http::BuildUrl(kRoot, line.urlPath),
              "a pending file's URL is not the listed path's");
  fuzz::Check(file->url.starts_with(kRoot) &&
                  file->url.find_first_of("?#", kRoot.size()) == std::string::npos,
              "a pending file's URL leaves the resource root");
  fuzz::Check(file->size == line.size && file->expected.size == line.bytes &&
                  file->expected.md5 == line.md5,
              "a pending file expects other bytes than listed");
  const std::string path = kDataPath + std::string(line.localPath);
  const bool known = pending.Find(path) != nullptr;
  fuzz::Check(pending.Add(path, *file) != known, "a repeated path was taken twice, or refused");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = engine::io::DecodeText(fuzz::Bytes(data, size));
  FileListReader reader(text);
  PendingFiles pending;
  size_t taken = 0;
  while (std::optional<FileListLine> line = reader.Next()) {
    ++taken;
    CheckLine(*line);
    CheckPending(*line, pending);
  }
  fuzz::Check(pending.size() <= taken, "more pending files than listed");
  if (reader.refused())
    fuzz::Check(!ParseFileListLine(reader.line()) && reader.line().find('\n') == std::string::npos,
                "a refused line parses");
  fuzz::Check(!reader.Next() && static_cast<size_t>(reader.lineNumber()) <= text.size() + 1,
              "the reader goes on past its end");
  return 0;
}
