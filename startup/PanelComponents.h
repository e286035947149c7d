#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers the native panels' views and AppView for template and scene files:
//   MessageBoxCsPanel {okBtn, cancelBtn, contentLab, titleLab, okLab, cancleLab},
//   ReleaseOrUpdatePanel {slider, contentLab, titleLab, speedLab, descLogoLab},
//   AppView {content}; every field is a reference {"ref": "Top/Child"}.
void RegisterPanelComponents(engine::ComponentRegistry& registry);
