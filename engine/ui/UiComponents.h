#pragma once

namespace engine {
class ComponentRegistry;
}

namespace engine::ui {

// Registers the interface components by type name with their fields, so scene and
// template files can carry them:
//   Canvas {sortingOrder, sortingLayerID, renderMode: "overlay" | "camera", worldCamera,
//           planeDistance}, Text {text, fontSize, supportRichText, raycastTarget},
//   Image {raycastTarget}, SpriteRenderer {sortingOrder, sortingLayerID}, Button {interactable},
//   Toggle {interactable, isOn}, Slider {interactable, minValue, maxValue, value},
//   InputField {interactable, text}, ScrollRect {horizontal, vertical, normalizedPosition},
//   EventSystem {dragThreshold}.
// Sprites are assets, not file fields: they are set by code.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine::ui
