#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"

namespace engine {

// Shared asset: the bytes of a text file in a bundle, unchanged (scripts, tables, texts).
// A bundle opened from a file reads them on the first call to text() or error(), from the
// archive the asset keeps open until then, so a holder can read it after the bundle was
// unloaded. When that read fails (the file changed or is damaged) the text reads as empty
// from then on and error() says why. Main thread only.
class TextAsset : public Object {
 public:
  // Reads the bytes, or gives nullopt with `error` set.
  using Loader = std::function<std::optional<std::string>(std::string& error)>;

  TextAsset(std::string name, std::string bytes)
      : Object(std::move(name)), bytes_(std::move(bytes)) {}
  TextAsset(std::string name, Loader load) : Object(std::move(name)), load_(std::move(load)) {}

  const std::string& text() const;
  // Why text() is empty; empty when the bytes were read.
  const std::string& error() const;

 private:
  void LoadOnce() const;

  mutable Loader load_;
  mutable std::string bytes_;
  mutable std::string error_;
};

}  // namespace engine
