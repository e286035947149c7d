#include "startup/PanelComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "startup/AppView.h"
#include "startup/MessageBoxCsPanel.h"
#include "startup/ReleaseOrUpdatePanel.h"

void RegisterPanelComponents(engine::ComponentRegistry& registry) {
  registry.Register<MessageBoxCsPanel>("MessageBoxCsPanel")
      .Field("okBtn", &MessageBoxCsPanel::okBtn)
      .Field("cancelBtn", &MessageBoxCsPanel::cancelBtn)
      .Field("contentLab", &MessageBoxCsPanel::contentLab)
      .Field("titleLab", &MessageBoxCsPanel::titleLab)
      .Field("okLab", &MessageBoxCsPanel::okLab)
      .Field("cancleLab", &MessageBoxCsPanel::cancleLab);
  registry.Register<ReleaseOrUpdatePanel>("ReleaseOrUpdatePanel")
      .Field("slider", &ReleaseOrUpdatePanel::slider)
      .Field("contentLab", &ReleaseOrUpdatePanel::contentLab)
      .Field("titleLab", &ReleaseOrUpdatePanel::titleLab)
      .Field("speedLab", &ReleaseOrUpdatePanel::speedLab)
      .Field("descLogoLab", &ReleaseOrUpdatePanel::descLogoLab);
  registry.Register<AppView>("AppView").Field("content", &AppView::content);
}
