#pragma once

#include <string>

#include "engine/core/Lifetime.h"

namespace engine {

// Base of every engine object: scene objects, components and assets.
// Engine-owned objects (scene objects, components) are reached from outside
// their owner through Ref<T>; shared ones (assets) through std::shared_ptr.
class Object : public Lifetime {
 public:
  Object() = default;
  explicit Object(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Marks the object destroyed without freeing it (assets of a thoroughly unloaded bundle).
  void MarkDestroyed() { EndLife(); }
  bool IsDestroyed() const { return !IsAlive(); }

 private:
  std::string name_;
};

}  // namespace engine
