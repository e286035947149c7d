// The reader of the resource server's "Version.txt" (VersionManager::ParseRemoteVersion), over
// the bytes of such a body decoded as the check decodes them, and as they came. A file it
// refuses leaves the table as it was; one it takes has both keys, every entry trimmed, cut at
// no "-" and no LF, and every version it could store writes into the installed versions and
// reads back the same.

#include <cctype>
#include <string>

#include "engine/io/SafePath.h"
#include "engine/io/TextFile.h"
#include "startup/KeyValueFile.h"
#include "startup/VersionManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsTrimmedPiece(const std::string& text) {
  return text.find_first_of("-\n") == std::string::npos &&
         (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())));
}

// The versions an update stores in the installed file: those of models ("common" included).
void CheckStorable(const KeyValueTable& remote) {
  KeyValueTable installed;
  for (const auto& [key, value] : remote.entries())
    if (engine::io::IsSafeModelName(key)) installed.Set(key, value);
  KeyValueTable again;
  try {
    KeyValueFile::ParseInto(KeyValueFile::Format(installed), again);
  } catch (const KeyValueFileError& e) {
    fuzz::Fail(std::string("a remote version cannot be stored: ") + e.what());
  }
  fuzz::Check(again.entries() == installed.entries(),
              "a stored remote version reads back different");
}

void Parse(std::string_view text) {
  KeyValueTable table;
  table.Set("common", "installed");
  table.Set("maps", std::nullopt);
  const KeyValueTable before = table;
  if (!VersionManager::ParseRemoteVersion(text, table)) {
    fuzz::Check(table.entries() == before.entries(), "a refused file changed the table");
    return;
  }
  fuzz::Check(table.Get("framework") && table.Get("common"), "a taken file lacks a key");
  KeyValueTable remote;
  fuzz::Check(VersionManager::ParseRemoteVersion(text, remote), "the same file read differently");
  fuzz::Check(table.size() >= remote.size(), "the table lost entries");
  for (const auto& [key, value] : remote.entries()) {
    fuzz::Check(value && IsTrimmedPiece(key) && IsTrimmedPiece(*value),
                "an entry is not one trimmed piece");
    fuzz::Check(table.Get(key) == value, "the table does not hold a remote entry");
  }
  CheckStorable(remote);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Parse(engine::io::DecodeText(fuzz::Bytes(data, size)));
  Parse(fuzz::Bytes(data, size));
  return 0;
}
