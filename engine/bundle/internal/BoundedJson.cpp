#include "engine/bundle/internal/BoundedJson.h"

#include "engine/bundle/BundleFormat.h"

namespace engine::internal {

namespace {
struct TooDeep {};
}  // namespace

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, std::string_view what,
                                               std::string& error) {
  auto limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
    if (depth > BundleFormat::kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limitDepth);
  } catch (const TooDeep&) {
    error = std::string(what) + ": nested more than " +
            std::to_string(BundleFormat::kMaxJsonDepth) + " levels deep";
  } catch (const nlohmann::json::exception& e) {
    error = std::string(what) + ": " + e.what();
  }
  return std::nullopt;
}

}  // namespace engine::internal
