/*
 * Describes the interface components to the registry, so that scene files can set them and cloning
 * can copy them. Field ties a file name directly to a member, while Setter handles a value that
 * needs checking, conversion or a method call. Copy steps carry over what those setters store, and
 * also sprites and materials, which have no file entry. Setters decode through the local Decode
 * helper and receive the resolver that turns file references into objects.
 */
#include "engine/ui/UiComponents.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

namespace {
// Names only the wanted type at the call, so the setters below decode a value through the same
// FieldDecoder without spelling it out.
template <class T>
T Decode(const nlohmann::json& v, const ReferenceResolver& r) {
  return FieldDecoder<T>::Decode(v, r);
}
}  // namespace

// The strings here are the names used in scene and template files, so changing one breaks the
// files that carry it, while a renamed C++ member needs a change only on this side.
void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>("Canvas")
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("sortingLayerID", &Canvas::sortingLayerID)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Setter("renderMode",
              [](Canvas& c, const nlohmann::json& v, const ReferenceResolver& r) {
                std::string mode = Decode<std::string>(v, r);
                // The match is exact and case-sensitive: "camera" selects ScreenSpaceCamera, but
                // "Camera" throws, and the message quotes the rejected value as JSON.
                if (mode == "overlay")
                  c.renderMode = RenderMode::ScreenSpaceOverlay;
                else if (mode == "camera")
                  c.renderMode = RenderMode::ScreenSpaceCamera;
                else
                  throw SceneFileError("renderMode is \"overlay\" or \"camera\", got " + v.dump());
              })
      .Copy(
          [](const Canvas& from, Canvas& to, const CloneMap&) { to.renderMode = from.renderMode; });
  // Text has plain members only, so it needs neither a setter nor a copy step.
  registry.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("supportRichText", &Text::supportRichText)
      .Field("raycastTarget", &Text::raycastTarget);
  registry.Register<Image>("Image")
      .Field("raycastTarget", &Image::raycastTarget)
      .Copy([](const Image& from, Image& to, const CloneMap&) { to.sprite = from.sprite; });
  registry.Register<SpriteRenderer>("SpriteRenderer")
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("sortingLayerID", &Renderer::sortingLayerID)
      .Copy([](const SpriteRenderer& from, SpriteRenderer& to, const CloneMap&) {
        to.sprite = from.sprite;
        to.SetSharedMaterial(from.sharedMaterial());
      });
  registry.Register<Button>("Button")
      .Field("interactable", &Button::interactable)
      // Persistent click listeners: an array of calls (ReferenceResolver::ResolvePersistentCall),
      // run before the listeners added at run time.
      .Setter("onClick",
              [](Button& b, const nlohmann::json& v, const ReferenceResolver& r) {
                // Ranging over a JSON object would visit its member values, and over null nothing
                // at all, so the kind is checked before the loop.
                if (!v.is_array()) detail::FieldTypeError("an array of calls", v);
                for (const nlohmann::json& call : v)
                  b.AddPersistentCall(r.ResolvePersistentCall(call));
              })
      .Copy([](const Button& from, Button& to, const CloneMap& map) {
        // Calls are added one at a time in the source's order. This copy step, unlike the others
        // here, passes on the clone map, because FieldCopier takes it to copy a call.
        for (const PersistentCall& call : from.persistentCalls())
          to.AddPersistentCall(FieldCopier<PersistentCall>::Copy(call, map));
      });
  registry.Register<Toggle>("Toggle")
      .Field("interactable", &Toggle::interactable)
      .Setter("isOn",
              [](Toggle& t, const nlohmann::json& v, const ReferenceResolver& r) {
                // Loading sets the state without running onValueChanged listeners, which SetIsOn
                // would do whenever the file's value differs from the current one.
                t.SetIsOnWithoutNotify(Decode<bool>(v, r));
              })
      .Copy([](const Toggle& from, Toggle& to, const CloneMap&) {
        to.SetIsOnWithoutNotify(from.isOn());
      });
  // File fields arrive in name order (maxValue, minValue, value), so the value is
  // clamped to the final range.
  registry.Register<Slider>("Slider")
      .Field("interactable", &Slider::interactable)
      .Setter("minValue", [](Slider& s, const nlohmann::json& v,
                             const ReferenceResolver& r) { s.SetMinValue(Decode<float>(v, r)); })
      .Setter("maxValue", [](Slider& s, const nlohmann::json& v,
                             const ReferenceResolver& r) { s.SetMaxValue(Decode<float>(v, r)); })
      .Setter("value",
              [](Slider& s, const nlohmann::json& v, const ReferenceResolver& r) {
                s.SetValueWithoutNotify(Decode<float>(v, r));
              })
      .Copy([](const Slider& from, Slider& to, const CloneMap&) {
        // The range goes first and the value last, because the value is clamped to the range in
        // force. With a target range of 0 to 1, copying a value of 7 before a range of 0 to 10
        // would leave 1.
        to.SetMinValue(from.minValue());
        to.SetMaxValue(from.maxValue());
        to.SetValueWithoutNotify(from.value());
      });
  registry.Register<InputField>("InputField")
      .Field("interactable", &InputField::interactable)
      .Field("text", &InputField::text);
  registry.Register<ScrollRect>("ScrollRect")
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Setter("normalizedPosition",
              [](ScrollRect& s, const nlohmann::json& v, const ReferenceResolver& r) {
                // The position goes through a method rather than a member, so the copy step below
                // has to carry it as well.
                s.SetNormalizedPosition(Decode<Vec2>(v, r));
              })
      .Copy([](const ScrollRect& from, ScrollRect& to, const CloneMap&) {
        to.SetNormalizedPosition(from.normalizedPosition());
      });
  registry.Register<EventSystem>("EventSystem").Field("dragThreshold", &EventSystem::dragThreshold);
}

}  // namespace engine::ui
