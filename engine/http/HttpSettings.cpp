/*
 * Doubles the retry wait up to a cap: by default, retry 3 waits 2000 ms.
 */
#include "engine/http/HttpSettings.h"

#include <algorithm>

namespace engine::http {

std::chrono::milliseconds RetrySettings::DelayBefore(int retry) const {
  std::chrono::milliseconds delay = firstDelay;
  for (int i = 1; i < retry && delay < maxDelay; ++i) delay *= 2;
  return std::min(delay, maxDelay);
}

}  // namespace engine::http
