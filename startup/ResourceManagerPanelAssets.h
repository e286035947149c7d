#pragma once

#include "assets/ResourceManager.h"
#include "engine/core/Ref.h"
#include "startup/PanelAssets.h"

// The native panels' bundle access over the bundle manager: templates with
// LoadAssetNeedUnLoad and LoadAssetNeedUnloadAsyncForHost, releases with UnLoadAsset
// (thorough). Does nothing once the manager is gone.
class ResourceManagerPanelAssets : public PanelAssets {
 public:
  explicit ResourceManagerPanelAssets(engine::Ref<Norvane::ResourceManager> resManager)
      : resManager_(std::move(resManager)) {}

  std::shared_ptr<engine::Template> LoadTemplate(const std::string& bundle,
                                                 const std::string& asset) override;
  void LoadTemplateAsync(const std::string& bundle, const std::string& asset,
                         TemplateDone done) override;
  void Release(const std::string& bundle) override;

 private:
  engine::Ref<Norvane::ResourceManager> resManager_;
};
