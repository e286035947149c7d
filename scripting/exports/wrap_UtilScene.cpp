/*
 * Adds Util's scene, camera, UI position, sorting and quality helpers to a script class that the
 * caller has created. AddUtilSceneOperations chains its entries onto that class and returns the
 * same reference, so the caller can go on registering. The entries forward to Util, except that
 * Instantiate and NewObjToParent go through Copy, which finds out what kind of object the script
 * passed.
 */
#include "core/Util.h"
#include "engine/animation/Animator.h"
#include "engine/bundle/Template.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "scripting/binding/Binding.h"
#include "scripting/exports/UtilScene.h"

namespace {

using engine::Camera;
using engine::SceneObject;
using engine::Variant;
using engine::Vec3;

// A template asset or a live object, copied under `parent`.
SceneObject* Copy(const Variant& go, SceneObject* parent, const char* operation) {
  // A null object stays null through both casts and ends at the throw, so it needs no test of its
  // own.
  engine::Object* o = go.AsObject();
  // Util::Instantiate has one overload for scene objects and one for templates. The variant gives
  // only a general Object, so the casts recover the real type and with it the right overload.
  if (auto* live = dynamic_cast<SceneObject*>(o)) return Util::Instantiate(*live, parent);
  if (auto* asset = dynamic_cast<engine::Template*>(o)) return Util::Instantiate(*asset, parent);
  // The operation is the name the script called, so a wrong argument reads, for example,
  // "NewObjToParent: expected a scene object or a template".
  throw SceneLookupError(std::string(operation) + ": expected a scene object or a template");
}

}  // namespace

binding::Class<UtilInstance>& AddUtilSceneOperations(binding::Class<UtilInstance>& util) {
  // The camera and canvas getters return the address of what Util refers to, so scripts work on
  // the engine's own object. Without the &, the lambda's deduced return type would drop the
  // reference and ask for a copy.
  return util.Static("GetUICamera", [] { return &Util::GetUICamera(); })
      .Static("GetSCamera", [] { return &Util::GetSCamera(); })
      .Static("GetUIScreenWidth", [] { return Util::GetUIScreenWidth(); })
      .Static("GetUIScreenHeight", [] { return Util::GetUIScreenHeight(); })
      .Static("GetMainCanvasTr", [] { return &Util::GetMainCanvasTr(); })
      .Static("IsHasNil", [](const Variant& obj) { return Util::IsHasNil(obj); })
      .Static("ToUIPos2", [](const Vec3& pos) { return Util::ToUIPos2(pos); })
      .Static("ToUIPos", [](float x, float y, float z) { return Util::ToUIPos(x, y, z); })
      .Static("ToUIPos2FromCamera",
              [](Camera* camera, const Vec3& pos) { return Util::ToUIPos2FromCamera(camera, pos); })
      .Static("ToUIPosFromCamera", [](Camera* camera, float x, float y,
                                      float z) { return Util::ToUIPosFromCamera(camera, x, y, z); })
      .Static("SetToUIPos2", [](SceneObject* tr, const Vec3& pos) { Util::SetToUIPos2(tr, pos); })
      .Static("SetToUIPos",
              [](SceneObject* tr, float x, float y, float z) { Util::SetToUIPos(tr, x, y, z); })
      .Static("SetToUIPosFromCamera",
              [](Camera* camera, SceneObject* tr, float x, float y, float z) {
                // The order is camera, then object, then coordinates. SetToUIPos is the same call
                // without the camera, so its object comes first.
                Util::SetToUIPosFromCamera(camera, tr, x, y, z);
              })
      .Static("SetToUIPosFromCamera2",
              [](Camera* camera, SceneObject* tr, const Vec3& result) {
                // A 2 in these position names marks the form that takes one vector in place of x,
                // y and z: SetToUIPosFromCamera2(camera, tr, v) stands beside
                // SetToUIPosFromCamera(camera, tr, x, y, z). They are separate names, not
                // overloads, so a script has to pick the one that fits its arguments.
                Util::SetToUIPosFromCamera2(camera, tr, result);
              })
      .Static("Child", [](const SceneObject& go,
                          const std::string& subnode) { return Util::Child(go, subnode); })
      .Static("Peer", [](const SceneObject& go,
                         const std::string& subnode) { return Util::Peer(go, subnode); })
      .Static("Instantiate", [](const Variant& go,
                                SceneObject* parent) { return Copy(go, parent, "Instantiate"); })
      .Static("NewObjToParent",
              [](const Variant& model, SceneObject* parent) {
                // Does the same as Instantiate above; the two differ only in the name that appears
                // in the error text.
                return Copy(model, parent, "NewObjToParent");
              })
      .Static("SetParent",
              [](SceneObject& child, SceneObject* parent) { Util::SetParent(child, parent); })
      .Static("ClearChild", [](SceneObject* go) { Util::ClearChild(go); })
      .Static("ChangeObjLayer",
              [](SceneObject& parent, int32_t layer) { Util::ChangeObjLayer(parent, layer); })
      .Static("ChangeObjSorting",
              [](SceneObject& go, int32_t sort) { Util::ChangeObjSorting(go, sort); })
      .Static("ChangeObjSortLayer",
              [](SceneObject& go, int32_t layer) { Util::ChangeObjSortLayer(go, layer); })
      .Static("SetUIEffectRelativeSort",
              [](const SceneObject& target, SceneObject& go, int32_t sort) {
                // The target is const and go is not, so go is the object this call may change.
                // Swapping the two would put the new sorting on the wrong object.
                Util::SetUIEffectRelativeSort(target, go, sort);
              })
      .Static("ScaleEffect",
              [](SceneObject& go, float scale, bool alsoScaleGameobject) {
                // Only the three-argument form is bound, so the script states each time whether
                // the object itself is scaled too.
                Util::ScaleEffect(go, scale, alsoScaleGameobject);
              })
      .Static("SetScreenDirection", [](bool vertical) { Util::SetScreenDirection(vertical); })
      .Static("GetScreenRefreshRate", [] { return Util::GetScreenRefreshRate(); })
      .Static("IsCanClickSceneObj", [] { return Util::IsCanClickSceneObj(); })
      .Static("ResetAnimatorPara",
              [](engine::Animator& animator) { Util::ResetAnimatorPara(animator); })
      .Static("GetAnimationClipFromAnimatorForNameHash",
              [](const engine::Animator& ani, int32_t nameHash) {
                // The lookup by hash and the one by name have separate entries, unlike the
                // Animator methods, which accept either under one name.
                return Util::GetAnimationClipFromAnimatorForNameHash(ani, nameHash);
              })
      .Static("GetAnimationClipFromAnimatorForName",
              [](const engine::Animator& ani, const std::string& name) {
                return Util::GetAnimationClipFromAnimatorForName(ani, name);
              })
      .Static("SetQuality", [](int32_t level) { Util::SetQuality(level); })
      .Static("SetQualityShadowDist", [](float dist) { Util::SetQualityShadowDist(dist); })
      .Static("AddSafeAreaUpdater", [] { Util::AddSafeAreaUpdater(); })
      .Static("RemoveSafeAreaUpdater", [] { Util::RemoveSafeAreaUpdater(); });
}
