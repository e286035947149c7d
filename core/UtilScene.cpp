// The scene half of Util: cameras, canvas, placement, sorting, screen, input, animators,
// quality levels and the safe-area watcher.
#include <fmt/format.h>

#include <string>

#include "core/AppConst.h"
#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/bundle/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectCloner.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

using engine::Camera;
using engine::SceneObject;
using engine::Vec3;

Util::SceneHooks Util::hooks_;
engine::Ref<Camera> Util::uiCamera;
engine::Ref<Camera> Util::sCamera;
engine::Ref<SceneObject> Util::rootTr;
engine::Ref<SceneObject> Util::mainCanvasTr;
std::map<int32_t, Util::QualityInfo> Util::allQualitys;
int32_t Util::curQualityLevel = 0;
float Util::curLevelQualityShadowDist = 0;

namespace {

engine::Engine& Running(const char* operation) {
  engine::Engine* e = Util::engine();
  if (e == nullptr) throw SceneLookupError(fmt::format("{}: no engine is running", operation));
  return *e;
}

Camera& TaggedCamera(engine::Ref<Camera>& cache, const char* tag, const char* operation) {
  if (Camera* cached = cache.get()) return *cached;
  SceneObject* o = Running(operation).scene().FindWithTag(tag);
  Camera* camera = o ? o->GetComponent<Camera>() : nullptr;
  if (camera == nullptr)
    throw SceneLookupError(
        fmt::format("{}: no active object tagged \"{}\" with a camera", operation, tag));
  cache = engine::Ref<Camera>(camera);
  return *camera;
}

SceneObject& NamedCanvas(engine::Ref<SceneObject>& cache, const char* operation) {
  if (SceneObject* cached = cache.get()) return *cached;
  SceneObject* o = Running(operation).scene().Find("Canvas");
  if (o == nullptr)
    throw SceneLookupError(fmt::format("{}: no active object named \"Canvas\"", operation));
  cache = engine::Ref<SceneObject>(o);
  return *o;
}

engine::Rect CanvasRect(const char* operation) {
  SceneObject& canvas = NamedCanvas(Util::rootTr, operation);
  auto rect = engine::ui::RectTransform::LocalRect(canvas, Running(operation).device());
  if (!rect) {
    Util::rootTr.reset();
    throw SceneLookupError(fmt::format("{}: \"Canvas\" has no rect transform", operation));
  }
  return *rect;
}

Camera& Need(Camera* camera, const char* operation) {
  if (camera == nullptr) throw SceneLookupError(fmt::format("{}: no camera", operation));
  return *camera;
}

SceneObject& Need(SceneObject* object, const char* operation) {
  if (object == nullptr) throw SceneLookupError(fmt::format("{}: no object to place", operation));
  return *object;
}

Vec3 ThroughCameras(Camera& source, Vec3 pos) {
  Vec3 viewport = source.WorldToViewportPoint(pos);
  Vec3 world = Util::GetUICamera().ViewportToWorldPoint(viewport);
  return {world.x, world.y, 0};
}

// Sorting orders wrap as the engine's 32-bit numbers do.
int32_t WrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void SetLayers(SceneObject& o, int32_t layer) {
  o.setLayer(layer);
  for (size_t i = 0; i < o.childCount(); ++i) SetLayers(o.child(i), layer);
}

}  // namespace

void Util::SetSceneHooks(SceneHooks hooks) { hooks_ = std::move(hooks); }

void Util::ResetSceneForTests() {
  hooks_ = {};
  uiCamera.reset();
  sCamera.reset();
  rootTr.reset();
  mainCanvasTr.reset();
  allQualitys.clear();
  curQualityLevel = 0;
  curLevelQualityShadowDist = 0;
}

Camera& Util::GetUICamera() { return TaggedCamera(uiCamera, "GuiCamera", "GetUICamera"); }

Camera& Util::GetSCamera() { return TaggedCamera(sCamera, "MainCamera", "GetSCamera"); }

float Util::GetUIScreenWidth() { return CanvasRect("GetUIScreenWidth").width; }

float Util::GetUIScreenHeight() { return CanvasRect("GetUIScreenHeight").height; }

SceneObject& Util::GetMainCanvasTr() { return NamedCanvas(mainCanvasTr, "GetMainCanvasTr"); }

bool Util::IsHasNil(const engine::Variant& obj) {
  if (obj.IsNil()) return true;
  const auto& storage = obj.storage();
  bool engineObject = std::holds_alternative<engine::Ref<engine::Object>>(storage) ||
                      std::holds_alternative<std::shared_ptr<engine::Object>>(storage);
  return engineObject && obj.AsObject() == nullptr;
}

Vec3 Util::ToUIPos2(Vec3 pos) { return ThroughCameras(GetSCamera(), pos); }

Vec3 Util::ToUIPos(float x, float y, float z) { return ToUIPos2({x, y, z}); }

Vec3 Util::ToUIPos2FromCamera(Camera* camera, Vec3 pos) {
  return ThroughCameras(Need(camera, "ToUIPos2FromCamera"), pos);
}

Vec3 Util::ToUIPosFromCamera(Camera* camera, float x, float y, float z) {
  return ThroughCameras(Need(camera, "ToUIPosFromCamera"), {x, y, z});
}

void Util::SetToUIPos2(SceneObject* tr, Vec3 pos) {
  SceneObject& target = Need(tr, "SetToUIPos2");
  target.SetWorldPosition(ToUIPos2(pos));
}

void Util::SetToUIPos(SceneObject* tr, float x, float y, float z) {
  SceneObject& target = Need(tr, "SetToUIPos");
  target.SetWorldPosition(ToUIPos2({x, y, z}));
}

void Util::SetToUIPosFromCamera(Camera* camera, SceneObject* tr, float x, float y, float z) {
  SceneObject& target = Need(tr, "SetToUIPosFromCamera");
  target.SetWorldPosition(ThroughCameras(Need(camera, "SetToUIPosFromCamera"), {x, y, z}));
}

void Util::SetToUIPosFromCamera2(Camera* camera, SceneObject* tr, Vec3 result) {
  SceneObject& target = Need(tr, "SetToUIPosFromCamera2");
  target.SetWorldPosition(ThroughCameras(Need(camera, "SetToUIPosFromCamera2"), result));
}

SceneObject* Util::Child(const SceneObject& go, const std::string& subnode) {
  return go.FindChild(subnode);
}

SceneObject* Util::Peer(const SceneObject& go, const std::string& subnode) {
  SceneObject* parent = go.parent();
  if (parent == nullptr) throw SceneLookupError(fmt::format("Peer: '{}' has no parent", go.name()));
  return parent->FindChild(subnode);
}

SceneObject* Util::Placed(SceneObject* copy, SceneObject* parent,
                          const engine::Matrix4x4& worldRotation) {
  if (copy == nullptr) return nullptr;
  engine::Matrix4x4 parentRotation = parent ? parent->WorldRotation() : engine::Matrix4x4{};
  engine::Matrix4x4 local = parentRotation.Transpose() * worldRotation;
  if (!(local == engine::Matrix4x4::Rotate(copy->transform().localEulerAngles)))
    copy->transform().localEulerAngles = local.RotationEulerAngles();
  copy->transform().localScale = {1, 1, 1};
  copy->SetLocalPosition({0, 0, 0});
  return copy;
}

SceneObject* Util::Instantiate(const engine::Template& go, SceneObject* parent) {
  // A template's own placement is its placement in the world.
  Vec3 euler;
  if (go.tree().is_object() && go.tree().contains("rotation") && go.tree()["rotation"].is_array() &&
      go.tree()["rotation"].size() == 3) {
    const auto& r = go.tree()["rotation"];
    if (r[0].is_number() && r[1].is_number() && r[2].is_number())
      euler = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>()};
  }
  return Placed(go.Instantiate(Running("Instantiate"), parent), parent,
                engine::Matrix4x4::Rotate(euler));
}

SceneObject* Util::Instantiate(const SceneObject& go, SceneObject* parent) {
  engine::Matrix4x4 rotation = go.WorldRotation();
  return Placed(&engine::ObjectCloner::Clone(Running("Instantiate"), go, parent), parent, rotation);
}

SceneObject* Util::NewObjToParent(const engine::Template& model, SceneObject* parent) {
  return Instantiate(model, parent);
}

SceneObject* Util::NewObjToParent(const SceneObject& model, SceneObject* parent) {
  return Instantiate(model, parent);
}

void Util::SetParent(SceneObject& child, SceneObject* parent) {
  child.SetParent(parent, true);
  child.SetLocalPosition({0, 0, 0});
  child.transform().localScale = {1, 1, 1};
}

void Util::ClearChild(SceneObject* go) {
  if (go == nullptr) return;
  for (size_t i = go->childCount(); i-- > 0;) go->scene().Destroy(go->child(i));
}

void Util::ChangeObjLayer(SceneObject& parent, int32_t layername) { SetLayers(parent, layername); }

void Util::ChangeObjSorting(SceneObject& go, int32_t sort) {
  for (engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true))
    r->sortingOrder = sort;
}

void Util::ChangeObjSortLayer(SceneObject& go, int32_t layer) {
  for (engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true))
    r->sortingLayerID = layer;
}

void Util::SetUIEffectRelativeSort(const SceneObject& target, SceneObject& go, int32_t sort) {
  auto* canvas = target.GetComponentInParent<engine::ui::Canvas>(true);
  if (canvas == nullptr)
    throw SceneLookupError(
        fmt::format("SetUIEffectRelativeSort: no canvas on '{}' or above it", target.name()));
  for (engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true)) {
    r->sortingLayerID = canvas->sortingLayerID;
    r->sortingOrder = WrappingSum(sort, canvas->sortingOrder);
  }
}

void Util::ScaleEffect(SceneObject& go, float scale, bool alsoScaleGameobject) {
  if (!hooks_.scaleEffect) throw std::logic_error("ScaleEffect: no effect scaler is installed");
  hooks_.scaleEffect(go, scale, alsoScaleGameobject);
}

void Util::SetScreenDirection(bool vertical) {
  engine::Device& device = Running("SetScreenDirection").device();
  device.orientation = engine::ScreenOrientation::AutoRotation;
  device.autorotateToPortrait = vertical;
  device.autorotateToPortraitUpsideDown = vertical;
  device.autorotateToLandscapeLeft = !vertical;
  device.autorotateToLandscapeRight = !vertical;
}

int32_t Util::GetScreenRefreshRate() {
  return Running("GetScreenRefreshRate").device().refreshRate;
}

bool Util::IsCanClickSceneObj() {
  engine::Engine& e = Running("IsCanClickSceneObj");
  const engine::Input& input = e.input();
  if (input.touchCount() == 0) return false;
  const engine::Touch& touch = input.GetTouch(0);
  if (touch.phase != engine::TouchPhase::Began) return false;
  auto* events = engine::ui::EventSystem::current(e.scene());
  return events == nullptr || !events->IsPointerOverGameObject(touch.fingerId);
}

void Util::ResetAnimatorPara(engine::Animator& animator) {
  using Type = engine::AnimatorControllerParameterType;
  // A copy: the controller may change under the setters' warnings.
  std::vector<engine::AnimatorControllerParameter> parameters = animator.parameters();
  for (const auto& p : parameters) {
    switch (p.type) {
      case Type::Bool:
        animator.SetBool(p.nameHash(), p.defaultBool);
        break;
      case Type::Int:
        animator.SetInteger(p.nameHash(), p.defaultInt);
        break;
      case Type::Float:
        animator.SetFloat(p.nameHash(), p.defaultFloat);
        break;
      case Type::Trigger:
        break;
    }
  }
}

namespace {

template <class Match>
std::shared_ptr<engine::AnimationClip> FindClip(const engine::Animator& ani, const char* operation,
                                                Match match) {
  const auto& controller = ani.runtimeAnimatorController();
  if (!controller)
    throw SceneLookupError(fmt::format("{}: the animator on '{}' has no controller", operation,
                                       ani.gameObject().name()));
  for (const auto& clip : controller->animationClips)
    if (clip && match(*clip)) return clip;
  return nullptr;
}

}  // namespace

std::shared_ptr<engine::AnimationClip> Util::GetAnimationClipFromAnimatorForNameHash(
    const engine::Animator& ani, int32_t nameHash) {
  return FindClip(ani, "GetAnimationClipFromAnimatorForNameHash", [&](const auto& clip) {
    return engine::Animator::StringToHash(clip.name()) == nameHash;
  });
}

std::shared_ptr<engine::AnimationClip> Util::GetAnimationClipFromAnimatorForName(
    const engine::Animator& ani, const std::string& name) {
  return FindClip(ani, "GetAnimationClipFromAnimatorForName",
                  [&](const auto& clip) { return clip.name() == name; });
}

void Util::SetQuality(int32_t level) {
  engine::QualitySettings& quality = Running("SetQuality").quality();
  quality.GetRenderPipelineAssetAt(level);  // refuses a level that does not exist, first
  float carried = curLevelQualityShadowDist;
  if (carried > 0)
    SetQualityShadowDist(0);  // the current level's asset gets its own distance back
  else
    carried = 0;
  curQualityLevel = level;
  quality.SetQualityLevel(level, true);
  if (!allQualitys.contains(level)) {
    std::string name = "Zentra-" + std::to_string(level);
    std::shared_ptr<engine::Object> loaded;
    if (hooks_.loadQualityAsset)
      loaded = hooks_.loadQualityAsset("Common/Zentra/Level/" + name, name);
    auto asset = std::dynamic_pointer_cast<engine::RenderPipelineAsset>(loaded);
    if (loaded && !asset) {
      if (carried > 0) SetQualityShadowDist(carried);  // the override is kept
      throw std::runtime_error(
          fmt::format("SetQuality: \"{}\" is not a render pipeline asset", name));
    }
    allQualitys[level] = QualityInfo{asset};
    quality.SetRenderPipeline(asset);
  }
  if (carried > 0) SetQualityShadowDist(carried);
}

void Util::SetQualityShadowDist(float dist) {
  if (Norvane::AppConst::IsUseEditorRes) return;
  curLevelQualityShadowDist = dist;
  auto it = allQualitys.find(curQualityLevel);
  if (it == allQualitys.end()) return;
  QualityInfo& info = it->second;
  // A level recorded without an asset has nothing to change.
  if (!info.zentraAsset) return;
  if (dist != 0) {
    if (!info.captured) {
      info.defaultShadowDist = info.zentraAsset->shadowDistance;
      info.captured = true;
    }
    info.zentraAsset->shadowDistance = dist;
  } else if (info.captured) {
    info.zentraAsset->shadowDistance = info.defaultShadowDist;
  }
}

void Util::AddSafeAreaUpdater() {
  if (!hooks_.addSafeAreaUpdater)
    throw std::logic_error("AddSafeAreaUpdater: no safe-area watcher is installed");
  hooks_.addSafeAreaUpdater();
}

void Util::RemoveSafeAreaUpdater() {
  if (!hooks_.removeSafeAreaUpdater)
    throw std::logic_error("RemoveSafeAreaUpdater: no safe-area watcher is installed");
  hooks_.removeSafeAreaUpdater();
}
