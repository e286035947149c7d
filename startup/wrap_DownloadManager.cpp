#include "scripting/binding/Binding.h"
#include "startup/DownloadManager.h"
#include "startup/Exports.h"

void RegisterDownloadManager(binding::State& state) {
  binding::Class<DownloadManager>(state, "", "DownloadManager").Base<engine::Component>();
}
