#pragma once

#include <string>
#include <string_view>

#include "engine/bundle/AssetBundle.h"

namespace engine::internal {

// Decodes the bytes of one bundle (the zip archive, past any filler byte) and every asset its
// index names. Any fault in the archive, the index or an asset fails the whole bundle.
BundleOpenResult ReadBundle(std::string_view bytes, std::string name);

}  // namespace engine::internal
