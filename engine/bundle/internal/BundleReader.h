#pragma once

#include <memory>
#include <string>

#include "engine/bundle/AssetBundle.h"

namespace engine::internal {

class ZipReader;

// Decodes one bundle's archive (past any filler byte) and every asset its index names. Any
// fault in the index, an asset or an entry's size claim fails the whole bundle; text assets
// keep `zip` and read and check their bytes when first asked for.
BundleOpenResult ReadBundle(std::shared_ptr<ZipReader> zip, std::string name);

}  // namespace engine::internal
