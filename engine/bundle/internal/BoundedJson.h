#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::internal {

// Parses untrusted JSON, refusing nesting deeper than BundleFormat::kMaxJsonDepth.
// nullopt with `error` set ("<what>: reason") on any failure.
std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string_view what,
                                               std::string& error);

}  // namespace engine::internal
