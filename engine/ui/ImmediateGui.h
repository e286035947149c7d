#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Math.h"

namespace engine {
class Log;
}

namespace engine::ui {

// A label drawn in one pass of the immediate-mode interface.
struct GuiLabel {
  Rect rect;
  std::string text;
  friend bool operator==(const GuiLabel&, const GuiLabel&) = default;
};

// The immediate-mode interface: components that draw in it add a drawer while they are
// enabled; each pass (the screen runs one for every frame it shows) calls the drawers in
// the order they were added and collects what they drew. A drawer that throws is logged
// as an exception and the others still draw. Main thread.
class ImmediateGui {
 public:
  using Drawer = std::function<void(ImmediateGui&)>;

  explicit ImmediateGui(Log& log);

  // Zero for an empty drawer. One removed during a pass is skipped.
  int AddDrawer(Drawer drawer);
  void RemoveDrawer(int id);

  // Inside a pass: draws a label.
  void Label(Rect rect, std::string text);

  // Runs one pass and returns the labels drawn in it, in drawing order.
  std::vector<GuiLabel> RunPass();
  const std::vector<GuiLabel>& lastPass() const { return lastPass_; }

 private:
  CallbackList<ImmediateGui&> drawers_;
  bool inPass_ = false;
  std::vector<GuiLabel> drawing_;
  std::vector<GuiLabel> lastPass_;
};

}  // namespace engine::ui
