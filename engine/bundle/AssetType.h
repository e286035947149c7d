#pragma once

#include <concepts>
#include <type_traits>
#include <typeindex>

#include "engine/core/Object.h"

namespace engine {

// The type an asset lookup asks for: a C++ asset class. A type matches assets of that class
// and of every class derived from it, so AssetType::Of<Object>() matches any asset. The asset
// classes are Texture, Sprite, TextAsset, DataAsset, Template (a scene object tree) and
// AssetBundleManifest. A plain value; two types are equal when they name the same class.
class AssetType {
 public:
  template <class T>
  requires std::derived_from<T, Object>
  static AssetType Of() {
    return AssetType(typeid(T), [](const Object& asset) {
      if constexpr (std::is_same_v<T, Object>) {
        return true;
      } else {
        return dynamic_cast<const T*>(&asset) != nullptr;
      }
    });
  }

  bool Matches(const Object& asset) const { return matches_(asset); }
  std::type_index id() const { return id_; }

  friend bool operator==(const AssetType& a, const AssetType& b) { return a.id_ == b.id_; }

 private:
  using Matcher = bool (*)(const Object&);
  AssetType(std::type_index id, Matcher matches) : id_(id), matches_(matches) {}

  std::type_index id_;
  Matcher matches_;
};

}  // namespace engine
