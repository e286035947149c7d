#pragma once

namespace engine {
class ComponentRegistry;
}

// The script-bound components that scene and template files may name: LuaBehaviour,
// LuaSubItem, LanguageText, and the pointer helpers ClickListener, PressListener and
// EventGraphic. A bind list is an array of
//   {"name": "btnOk", "obj": {"ref": "Panel/Ok"}, "objArr": [{"ref": "Panel/A"}, ...]}
// whose references may name a component ({"ref": "Panel", "component": "LuaSubItem"}).
// LuaBehaviour offers OnClick and OnClickEvent to a button's persistent "onClick" calls.
void RegisterScriptComponents(engine::ComponentRegistry& registry);
