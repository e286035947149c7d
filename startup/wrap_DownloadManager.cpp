/*
 * Makes DownloadManager callable from scripts and converts a script's nested list into
 * DownloadEntry values. ReadList checks the shape with TableIn and the texts with TextIn, and
 * throws on the first bad entry.
 */
#include <stdexcept>

#include "scripting/binding/Binding.h"
#include "scripting/binding/LuaTable.h"
#include "startup/DownloadManager.h"
#include "startup/Exports.h"

namespace {

// The result is a bare pointer that does not keep the table alive, so ReadList holds the Variants
// in locals while it uses it.
const binding::LuaTable* TableIn(const engine::Variant& value) {
  auto table = value.AsHostOf<binding::LuaTable>();
  return table ? table.get() : nullptr;
}

std::string TextIn(const engine::Variant& value, size_t entry, const char* what) {
  if (!value.IsString())
    throw std::invalid_argument("DownloadFileList: entry " + std::to_string(entry) + " has no " +
                                what + " text");
  return value.AsString();
}

// A script's list: { {file, {url, size}}, ... }, the pairs the model update builds.
std::vector<DownloadEntry> ReadList(const binding::LuaTable& list) {
  std::vector<DownloadEntry> entries;
  const size_t count = list.Length();
  entries.reserve(count);
  // Script lists count from 1, and the error messages use the same numbers.
  for (size_t i = 1; i <= count; ++i) {
    engine::Variant pair = list.Get(static_cast<int>(i));
    const binding::LuaTable* entry = TableIn(pair);
    // An entry that is no table yields an empty Variant here, so one check below covers both
    // levels.
    engine::Variant value = entry ? entry->Get(2) : engine::Variant();
    const binding::LuaTable* urlAndSize = TableIn(value);
    if (!entry || !urlAndSize)
      throw std::invalid_argument("DownloadFileList: entry " + std::to_string(i) +
                                  " is not {file, {url, size}}");
    DownloadEntry out;
    out.file = TextIn(entry->Get(1), i, "file");
    out.url = TextIn(urlAndSize->Get(1), i, "url");
    engine::Variant size = urlAndSize->Get(2);
    // Unlike file and url, the size may be absent: anything but text becomes an empty string
    // instead of an error.
    out.size = size.IsString() ? size.AsString() : "";
    entries.push_back(std::move(out));
  }
  return entries;
}

}  // namespace

void RegisterDownloadManager(binding::State& state) {
  binding::Class<DownloadManager>(state, "", "DownloadManager")
      .Base<engine::Component>()
      .Method("BeginDownload", &DownloadManager::BeginDownload)
      .Method("StopDownload", &DownloadManager::StopDownload)
      .Method("DownloadFile", [](DownloadManager& m, const std::string& url,
                                 const std::string& file) { m.DownloadFile(url, file); })
      .Method("DownloadFileList",
              [](DownloadManager& m, const binding::LuaTable& list) {
                // The list is converted in full first, so a bad third entry throws before the
                // manager is given the first two.
                m.DownloadFileList(ReadList(list));
              })
      .Method("GetTotalBytesToReceive", &DownloadManager::GetTotalBytesToReceive)
      .Method("GetBytesReceived", &DownloadManager::GetBytesReceived);
}
