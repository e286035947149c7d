#pragma once

#include <memory>

#include "engine/routine/Routine.h"

namespace engine {

class Engine;

// An operation whose work is done when it starts but whose result is handed over in a later
// frame than the one it was started in: the engine's main-thread queue, drained first thing
// in every frame, marks it done. The queue holds the operation weakly, so an operation
// dropped early is simply skipped, and an operation never refers to the engine.
class NextFrameOperation : public AsyncOperation {
 public:
  bool IsDone() const override { return done_; }

 protected:
  static void HandOverNextFrame(Engine& engine, const std::shared_ptr<NextFrameOperation>& op);
  void MarkDone() { done_ = true; }

 private:
  bool done_ = false;
};

}  // namespace engine
