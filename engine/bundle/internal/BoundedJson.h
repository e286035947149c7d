#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/bundle/BundleFormat.h"

namespace engine::internal {

// What every JSON entry of one bundle may hold together: each parse takes its values (every
// null, boolean, number, string, array and object counts one) and the bytes of its strings and
// keys from here, so the parsed size of a bundle is bounded whatever its entries' shapes.
struct JsonBudget {
  size_t maxValues = BundleFormat::kMaxJsonValues;
  size_t maxTextBytes = BundleFormat::kMaxJsonTextBytes;
  size_t values = 0;     // taken so far
  size_t textBytes = 0;  // taken so far
};

// The shape one document may have.
struct JsonShape {
  size_t maxDepth = BundleFormat::kMaxJsonDepth;  // arrays and objects nested in each other
  size_t maxWidth = static_cast<size_t>(-1);      // elements of one array or object
};

// Parses untrusted JSON in one pass, in time linear in its size, refusing it as soon as it
// outgrows `shape` or `budget` (nothing past the refusal is read or built). nullopt with
// `error` set ("<what>: reason") on any failure. An object's repeated key keeps the last value.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string_view what,
                                               const JsonShape& shape, JsonBudget& budget,
                                               std::string& error);

}  // namespace engine::internal
