#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"

namespace engine {

// Shared asset: a data object, a JSON value with the name of the type it describes
// (empty when the bundle gave none).
class DataAsset : public Object {
 public:
  DataAsset(std::string name, std::string typeName, nlohmann::json data)
      : Object(std::move(name)), typeName_(std::move(typeName)), data_(std::move(data)) {}
  const std::string& typeName() const { return typeName_; }
  const nlohmann::json& data() const { return data_; }

 private:
  std::string typeName_;
  nlohmann::json data_;
};

}  // namespace engine
