#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::http {

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
std::string PercentEncodeSegment(std::string_view segment);

// The URL of `relative` (a "/"-separated path) under the http or https URL `root`: each
// segment percent-encoded, joined to the root with one "/". Nothing when `relative` is not
// a safe relative path (engine/io/SafePath), so no segment can climb out of the root.
std::optional<std::string> BuildUrl(std::string_view root, std::string_view relative);

}  // namespace engine::http
