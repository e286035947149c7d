/*
 * Copies a shared material on first use, with own_ preventing a second copy.
 */
#include "engine/render/Renderer.h"

namespace engine {

const std::shared_ptr<Material>& Renderer::material() {
  if (shared_ && !own_) {
    shared_ = shared_->Copy();
    own_ = true;
  }
  return shared_;
}

}  // namespace engine
