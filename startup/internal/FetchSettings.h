#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/AppConst.h"
#include "engine/http/HttpSettings.h"

namespace startup_internal {

// Every fetch of the update: connect and no-progress time-outs of AppConst.DownloadOutTime
// seconds, and up to three retries of a transient failure with back-off.
inline engine::http::HttpSettings FetchSettings(engine::http::HttpSettings settings) {
  const auto limit = std::chrono::milliseconds(
      std::lround(std::max(Norvane::AppConst::DownloadOutTime, 0.001f) * 1000.0f));
  settings.connectTimeout = limit;
  settings.noProgressTimeout = limit;
  settings.retry.retries = 3;
  return settings;
}

}  // namespace startup_internal
