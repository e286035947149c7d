#pragma once

#include <functional>
#include <memory>
#include <string>

#include "assets/IScriptFunction2.h"
#include "engine/bundle/AssetType.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"

namespace Norvane {

// A pending asynchronous asset request (plain record). The script function it still holds
// when it is dropped is released then, so every path releases it exactly once.
class LoadAssetRequest {
 public:
  LoadAssetRequest() = default;
  ~LoadAssetRequest() { ReleaseFunction(); }
  LoadAssetRequest(LoadAssetRequest&&) = default;
  LoadAssetRequest& operator=(LoadAssetRequest&&) = default;

  // Releases the script function, if any, without calling it.
  void ReleaseFunction() noexcept {
    if (luaFunc) luaFunc->Release();
    luaFunc.reset();
  }

  engine::AssetType assetType = engine::AssetType::Of<engine::Object>();
  std::string abName;  // full bundle name
  std::string assetName;
  std::unique_ptr<IScriptFunction2> luaFunc;          // the script forms' function
  std::function<void(LoadAssetRequest&)> sharpFunc2;  // the completion
  std::shared_ptr<engine::Object> loadObj;            // set just before the completion runs
  engine::Variant para;
};

}  // namespace Norvane
