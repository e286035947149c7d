#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "scripting/binding/internal/ClassInfo.h"

namespace binding::internal {

// The block of every userdata this layer makes. Engine-owned objects are held
// weakly (pointer plus life token), shared ones by `owner`.
struct Box {
  static constexpr uint64_t kMagic = 0x6e6f7276616e6542ull;

  uint64_t magic = kMagic;
  const ClassInfo* cls = nullptr;
  void* ptr = nullptr;  // engine::Object* for engine objects, else a pointer to cls's type
  bool weak = false;
  std::weak_ptr<const engine::Lifetime::Token> life;
  std::shared_ptr<void> owner;

  bool Alive() const {
    if (weak) return !life.expired();
    if (cls->engineObject) return !static_cast<const engine::Object*>(ptr)->IsDestroyed();
    return true;
  }
};

}  // namespace binding::internal
