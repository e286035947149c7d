// The lists the first-run extraction reads from the package (startup/internal/PackageLists):
// the bytes as a model's "files.txt", decoded and cut into lines as the extraction reads it,
// and as the Android index "forAndriodFiles.txt". Every entry taken must stay under the data
// folder, with a size in range.

#include "engine/io/TextFile.h"
#include "startup/internal/PackageLists.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string kDataPath = "/nonexistent/data/";

bool StaysUnder(const std::filesystem::path& target, const std::filesystem::path& root) {
  std::filesystem::path inside = target.lexically_normal().lexically_relative(root);
  return !inside.empty() && *inside.begin() != ".." && *inside.begin() != ".";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = engine::io::DecodeText(fuzz::Bytes(data, size));
  for (const std::string& line : engine::io::SplitLines(text)) {
    auto entry = PackageLists::ParseFileLine(line, kDataPath);
    if (!entry) continue;
    fuzz::Check(entry->size >= 0, "a listed file has a negative size");
    fuzz::Check(StaysUnder(entry->target, kDataPath),
                "a listed file lands outside the data folder");
  }
  if (auto index = PackageLists::ParseAndroidIndex(text)) {
    fuzz::Check(index->total >= 0, "the index has a negative total");
    fuzz::Check(!index->models.empty(), "the index has no model list");
  }
  return 0;
}
