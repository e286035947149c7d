#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/IScriptFunction.h"
#include "engine/bundle/AssetType.h"
#include "engine/core/Object.h"
#include "engine/core/Variant.h"

namespace Norvane {

// A pending asynchronous asset request (plain record).
class LoadAssetRequest {
 public:
  engine::AssetType assetType = engine::AssetType::Of<engine::Object>();
  std::string abName;     // full bundle name
  std::string assetName;
  std::unique_ptr<IScriptFunction> luaFunc;  // the script forms' function; released once
  std::function<void(LoadAssetRequest&)> sharpFunc2;  // the completion
  std::shared_ptr<engine::Object> loadObj;    // set just before the completion runs
  engine::Variant para;
};

}  // namespace Norvane
