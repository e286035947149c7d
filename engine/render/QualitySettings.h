#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/RenderPipelineAsset.h"

namespace engine {

// A quality level that does not exist; nothing was changed.
class QualityLevelError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The quality levels of the game, the current one, and the render pipeline asset each level
// keeps (none until one is set). Main thread only.
class QualitySettings {
 public:
  QualitySettings();

  const std::vector<std::string>& names() const { return names_; }
  // Replaces the levels (at least one); the current level and the pipelines start over.
  void SetNames(std::vector<std::string> names);

  int GetQualityLevel() const { return current_; }
  // Throws QualityLevelError for a level outside 0 .. count - 1, before changing anything.
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  bool lastApplyExpensiveChanges() const { return lastExpensive_; }

  // The current level's render pipeline asset; null for none.
  const std::shared_ptr<RenderPipelineAsset>& renderPipeline() const;
  void SetRenderPipeline(std::shared_ptr<RenderPipelineAsset> asset);
  // Throws QualityLevelError for a level that does not exist.
  const std::shared_ptr<RenderPipelineAsset>& GetRenderPipelineAssetAt(int level) const;

 private:
  void Check(int level) const;

  std::vector<std::string> names_;
  std::vector<std::shared_ptr<RenderPipelineAsset>> pipelines_;
  int current_ = 0;
  bool lastExpensive_ = true;
};

}  // namespace engine
