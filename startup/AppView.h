#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

// Shows the last notification text ("UpdateMessage", "UpdateExtract", "UpdateDownload",
// "UpdateProgress", "UPDATE_DOWNLOAD_SPEED") in its text element, once per frame.
// Engine-owned; scenes place it.
class AppView : public engine::Component {
 public:
  std::string message;
  engine::Ref<engine::ui::Text> content;
  bool isChange = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void OnMessage(const std::string& text);
  void UpdateMessage(const std::string& text) { OnMessage(text); }
};
