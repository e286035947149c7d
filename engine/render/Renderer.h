#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

// Engine-owned: something drawn in the world. Renderers draw in the order of their sorting
// layer, then of their sorting order within it.
//
// The shared material may be drawn by many renderers. The first use of material() gives the
// renderer a copy of its own ("… (Instance)"), which is its shared material from then on, so
// changes to it show on this renderer only.
class Renderer : public Component {
 public:
  int sortingOrder = 0;
  int sortingLayerID = 0;

  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void SetSharedMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    own_ = false;
  }
  // Null without a shared material.
  const std::shared_ptr<Material>& material();
  void SetMaterial(std::shared_ptr<Material> material) {
    shared_ = std::move(material);
    own_ = true;
  }

 private:
  std::shared_ptr<Material> shared_;
  bool own_ = false;
};

// Engine-owned: a mesh drawn in the world.
class MeshRenderer : public Renderer {};

// Engine-owned: a trail left behind a moving object, its width going from startWidth at the
// object to endWidth at the end, over `time` seconds.
class TrailRenderer : public Renderer {
 public:
  float startWidth = 1;
  float endWidth = 1;
  float time = 5;
};

}  // namespace engine
