#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class Button;

// One thing to show: a text, a button (its label in brackets) or a slider's bar.
struct ScreenLine {
  enum class Kind { Text, Button, Bar };
  Kind kind;
  std::string text;
  friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

// What the visible interface shows that it did not show at the last look. An element
// that disappears is forgotten, so it is shown again when it comes back. Texts inside
// a button are its label, not texts of their own; empty texts are not shown.
class ScreenModel {
 public:
  static constexpr int kBarWidth = 20;

  // A bar is shown again when its value moves by 1 / barSteps (100: every percent,
  // 20: every cell of the bar).
  explicit ScreenModel(int barSteps = kBarWidth);

  // Looks at the scene and returns the changes, in drawing order.
  std::vector<ScreenLine> Changes(const Scene& scene);

  // "[########------------]  40%"
  static std::string Bar(float fraction);
  // The label of a button: the visible texts under it, joined by spaces.
  static std::string LabelOf(const Button& button);
  // The live, interactable buttons on screen, in drawing order.
  static std::vector<Ref<Button>> VisibleButtons(const Scene& scene);
  // The first of those whose label or object name is `name` (ignoring case and
  // surrounding spaces); empty when none is.
  static Ref<Button> FindVisibleButton(const Scene& scene, std::string_view name);

 private:
  struct Seen {
    Ref<Component> element;
    std::string shown;  // text, label, or bar step
    bool stillThere = false;
  };
  // Records what `element` shows; true when that is new.
  bool Changed(const Component& element, std::string shown);

  int barSteps_;
  std::unordered_map<const Component*, Seen> seen_;
};

}  // namespace engine::ui
