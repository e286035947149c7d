#include "engine/bundle/TextAsset.h"

namespace engine {

const std::string& TextAsset::text() const {
  LoadOnce();
  return bytes_;
}

const std::string& TextAsset::error() const {
  LoadOnce();
  return error_;
}

void TextAsset::LoadOnce() const {
  if (!load_) return;
  // Dropping the loader releases the archive once nothing else needs it.
  Loader load = std::move(load_);
  load_ = nullptr;
  try {
    std::string why;
    auto bytes = load(why);
    if (bytes) {
      bytes_ = std::move(*bytes);
    } else {
      error_ = why.empty() ? "cannot read the text" : std::move(why);
    }
  } catch (const std::bad_alloc&) {
    error_ = "out of memory while reading the text";
  }
}

}  // namespace engine
