/*
 * Gives UI tests a ready scene with a fixed screen size and one canvas, plus short ways to place
 * elements on it. Element makes an object under a parent and sets its rect; the canvas stands in
 * when the parent is null.
 */
#pragma once

#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "tests/fixtures/FrameHarness.h"

namespace uitest {

// With both anchors at {0, 0} the offsets are plain pixel corners within the parent: {100, 0} and
// {300, 20} make a 200 x 20 box.
inline engine::RectPlacement Placed(engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                                    engine::Vec2 offsetMin, engine::Vec2 offsetMax,
                                    engine::Vec2 pivot = {0.5f, 0.5f}) {
  return {anchorMin, anchorMax, offsetMin, offsetMax, pivot};
}

inline engine::RectPlacement Stretched() { return Placed({0, 0}, {1, 1}, {0, 0}, {0, 0}); }

// An 800 x 600 screen with one canvas.
class UiScene : public fixtures::FrameHarness {
 public:
  UiScene() {
    engine().device().screenWidth = 800;
    engine().device().screenHeight = 600;
    canvas = &scene().CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
  }

  engine::SceneObject& Element(std::string name, engine::SceneObject* parent,
                               engine::RectPlacement rect) {
    engine::SceneObject& o = scene().CreateObject(std::move(name), parent ? parent : canvas);
    o.transform().rect = rect;
    return o;
  }

  engine::SceneObject* canvas = nullptr;
};

}  // namespace uitest
