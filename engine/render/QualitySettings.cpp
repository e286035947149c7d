/*
 * Keeps the quality level names, the current level and one render pipeline asset per level. A
 * level from outside passes Check first, so the current index stays valid and is used unchecked.
 */
#include "engine/render/QualitySettings.h"

#include <fmt/format.h>

namespace engine {

QualitySettings::QualitySettings() {
  SetNames({"Very Low", "Low", "Medium", "High", "Very High", "Ultra"});
}

void QualitySettings::SetNames(std::vector<std::string> names) {
  if (names.empty()) throw std::invalid_argument("a game has at least one quality level");
  names_ = std::move(names);
  // Replacing the names drops all assigned assets and returns to level 0, which keeps both lists
  // equally long.
  pipelines_.assign(names_.size(), nullptr);
  current_ = 0;
}

void QualitySettings::Check(int level) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (level < 0 || static_cast<size_t>(level) >= names_.size())
    throw QualityLevelError(
        fmt::format("quality level {} does not exist (levels 0 to {})", level, names_.size() - 1));
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  Check(level);
  current_ = level;
  lastExpensive_ = applyExpensiveChanges;
}

const std::shared_ptr<RenderPipelineAsset>& QualitySettings::renderPipeline() const {
  return pipelines_[static_cast<size_t>(current_)];
}

void QualitySettings::SetRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset) {
  pipelines_[static_cast<size_t>(current_)] = std::move(asset);
}

const std::shared_ptr<RenderPipelineAsset>& QualitySettings::GetRenderPipelineAssetAt(
    int level) const {
  Check(level);
  return pipelines_[static_cast<size_t>(level)];
}

}  // namespace engine
