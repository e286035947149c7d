#include "engine/bundle/NextFrameOperation.h"

#include "engine/Engine.h"

namespace engine {

void NextFrameOperation::HandOverNextFrame(Engine& engine,
                                           const std::shared_ptr<NextFrameOperation>& op) {
  // Drain runs only the tasks posted before it started, so even an operation started from a
  // drained task completes one frame later.
  engine.mainThread().Post([weak = std::weak_ptr<NextFrameOperation>(op)] {
    if (auto live = weak.lock()) live->MarkDone();
  });
}

}  // namespace engine
