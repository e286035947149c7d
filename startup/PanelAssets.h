#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Template;
}

// How the native panels reach their bundles. `bundle` is the bundle's short name
// ("Common/UI/ReleaseOrUpdate/ReleaseOrUpdatePanel"), `asset` the template in it.
//
// References: LoadTemplate takes one reference on the bundle whether or not the template
// is found; an asynchronous load takes it when its completion runs (with the template, or
// null when the bundle has no such template). The caller gives each back with Release.
class PanelAssets {
 public:
  using TemplateDone = std::function<void(std::shared_ptr<engine::Template>)>;

  virtual ~PanelAssets() = default;

  // Null when the bundle or the template is missing; may throw on a broken bundle.
  virtual std::shared_ptr<engine::Template> LoadTemplate(const std::string& bundle,
                                                         const std::string& asset) = 0;
  // `done` runs on the main thread in a later frame, never inside the call. A bundle that
  // cannot be opened drops the request: `done` never runs.
  virtual void LoadTemplateAsync(const std::string& bundle, const std::string& asset,
                                 TemplateDone done) = 0;
  // Gives back one reference, thoroughly: at zero the bundle goes with all it loaded.
  virtual void Release(const std::string& bundle) = 0;
};
