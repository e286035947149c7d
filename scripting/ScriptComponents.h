#pragma once

namespace engine {
class ComponentRegistry;
}

// The script components that scene and template files may name: LuaBehaviour, LuaSubItem,
// LanguageText, the pointer helpers ClickListener, PressListener and EventGraphic, and the
// screen adaptation components GameCamera {devWidth, devHeight, offetValue, isNeedTimerUpdate,
// isWidthScale}, CameraAddToMain {myc} and SafeAreaMono {}. A bind list is an array of
//   {"name": "btnOk", "obj": {"ref": "Panel/Ok"}, "objArr": [{"ref": "Panel/A"}, ...]}
// whose references may name a component ({"ref": "Panel", "component": "LuaSubItem"}).
// LuaBehaviour offers OnClick and OnClickEvent to a button's persistent "onClick" calls.
void RegisterScriptComponents(engine::ComponentRegistry& registry);
