/*
 * Gives an object its place in the tree: active state, position in world and local space, parent
 * and sibling order, and attached components. World values are not stored; Chain collects one
 * PlacementStep for each level, outermost first, and the conversions walk it in one direction or
 * the other. An object with a rect whose parent has none acts as a canvas and cuts the chain.
 * Objects live in the list that Scene::SiblingsOf returns, so moving one means moving its
 * unique_ptr, and activity changes go through Scene::PropagateActive.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : Object(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Hooks run only if the state in the hierarchy changes: under an inactive parent just the flag is
// stored.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now && !destroying_) scene_->PropagateActive(*this, now);
}

namespace {
bool HasRect(const SceneObject* o) { return o != nullptr && o->transform().rect.has_value(); }
}  // namespace

const Device& SceneObject::device() const { return scene_->engine().device(); }

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// With a rect the position is worked out from it, and the stored localPosition is not read.
Vec3 SceneObject::LocalPosition() const {
  if (transform_.rect) return ui::RectTransform::LocalPosition(*this, device());
  return transform_.localPosition;
}

void SceneObject::SetLocalPosition(Vec3 position) {
  if (transform_.rect)
    ui::RectTransform::SetLocalPosition(*this, device(), position);
  else
    transform_.localPosition = position;
}

PlacementStep SceneObject::LocalStep() const {
  if (HasRect(this) && !HasRect(parent_)) return ui::RectTransform::CanvasStep(*this, device());
  return {LocalPosition(), Matrix4x4::Rotate(transform_.localEulerAngles), transform_.localScale};
}

// For root A, canvas B below it and C below that, Chain of C is [B, C]: A has no effect on what
// lies under a canvas.
std::vector<PlacementStep> SceneObject::Chain() const {
  std::vector<PlacementStep> steps;
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    steps.push_back(o->LocalStep());
    if (HasRect(o) && !HasRect(o->parent_)) break;  // a canvas covers the screen
  }
  std::reverse(steps.begin(), steps.end());
  return steps;
}

Matrix4x4 SceneObject::localToWorldMatrix() const {
  Matrix4x4 m;
  for (const PlacementStep& step : Chain()) m = m * step.ToMatrix();
  return m;
}

// Inverts a step of the form T*R*S as S^-1 * R^T * T^-1, a rotation's transpose being its inverse.
// Each new inverse goes on the left, because the inverse of A*B is B^-1 * A^-1.
Matrix4x4 SceneObject::worldToLocalMatrix() const {
  Matrix4x4 m;
  for (const PlacementStep& step : Chain()) {
    Vec3 s = step.scale;
    Matrix4x4 inverse =
        Matrix4x4::Scale({SafeDivide(1, s.x), SafeDivide(1, s.y), SafeDivide(1, s.z)}) *
        step.rotation.Transpose() * Matrix4x4::Translate(-step.translation);
    m = inverse * m;
  }
  return m;
}

Vec3 SceneObject::TransformPoint(Vec3 point) const {
  auto steps = Chain();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) point = it->Apply(point);
  return point;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 point) const {
  for (const PlacementStep& step : Chain()) point = step.Unapply(point);
  return point;
}

Vec3 SceneObject::TransformVector(Vec3 vector) const {
  auto steps = Chain();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) vector = it->ApplyVector(vector);
  return vector;
}

Vec3 SceneObject::InverseTransformVector(Vec3 vector) const {
  for (const PlacementStep& step : Chain()) vector = step.UnapplyVector(vector);
  return vector;
}

Vec3 SceneObject::TransformDirection(Vec3 direction) const {
  return WorldRotation().MultiplyVector(direction);
}

Vec3 SceneObject::InverseTransformDirection(Vec3 direction) const {
  return WorldRotation().Transpose().MultiplyVector(direction);
}

Vec3 SceneObject::WorldPosition() const { return TransformPoint({0, 0, 0}); }

void SceneObject::SetWorldPosition(Vec3 position) {
  if (HasRect(this) && !HasRect(parent_)) return;  // a canvas stays on the screen
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Matrix4x4 SceneObject::WorldRotation() const {
  Matrix4x4 r;
  for (const PlacementStep& step : Chain()) r = r * step.rotation;
  return r;
}

Vec3 SceneObject::WorldEulerAngles() const { return WorldRotation().RotationEulerAngles(); }

void SceneObject::SetWorldEulerAngles(Vec3 angles) {
  if (HasRect(this) && !HasRect(parent_)) return;
  if (parent_ == nullptr) {
    transform_.localEulerAngles = angles;
    return;
  }
  // Takes the parent's rotation off the wanted one: 120 degrees about y under a parent turned 90
  // about y leaves 30 local.
  Matrix4x4 local = parent_->WorldRotation().Transpose() * Matrix4x4::Rotate(angles);
  transform_.localEulerAngles = local.RotationEulerAngles();
}

// Multiplies axis by axis without regard to rotation between levels: {2,2,2} over {3,1,1} gives
// {6,2,2}.
Vec3 SceneObject::WorldScale() const {
  Vec3 s{1, 1, 1};
  for (const PlacementStep& step : Chain()) s = Vec3::Scale(s, step.scale);
  return s;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent != nullptr && parent->IsChildOf(*this)) return;  // would make a cycle
  if (worldPositionStays && HasRect(this)) {
    ui::RectTransform::SetParent(*this, parent, device(), true);
    return;
  }
  // Taken before the move, since they are computed through parent_ and would otherwise follow the
  // new parent.
  Vec3 worldPos = WorldPosition();
  Matrix4x4 worldRot = WorldRotation();
  Vec3 worldScale = WorldScale();
  bool was = activeInHierarchy();

  // SiblingsOf depends on parent_, so the old list is fetched before parent_ changes and the new
  // one after. `self` keeps the object alive in between.
  auto& from = scene_->SiblingsOf(*this);
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  auto& to = scene_->SiblingsOf(*this);
  to.push_back(std::move(self));

  if (worldPositionStays) {
    Matrix4x4 parentRot = parent_ ? parent_->WorldRotation() : Matrix4x4{};
    Matrix4x4 local = parentRot.Transpose() * worldRot;
    // Angles are rewritten only if the rotation differs, as the conversion back may yield other
    // angles for the same rotation.
    if (!(local == Matrix4x4::Rotate(transform_.localEulerAngles)))
      transform_.localEulerAngles = local.RotationEulerAngles();
    Vec3 scale = parent_ ? parent_->WorldScale() : Vec3{1, 1, 1};
    transform_.localScale = {SafeDivide(worldScale.x, scale.x), SafeDivide(worldScale.y, scale.y),
                             SafeDivide(worldScale.z, scale.z)};
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos);
  }
  // Done last, so hooks find the object already in its new place.
  bool now = activeInHierarchy();
  if (was != now && !destroying_) scene_->PropagateActive(*this, now);
}

int SceneObject::GetSiblingIndex() const {
  auto& siblings = scene_->SiblingsOf(const_cast<SceneObject&>(*this));
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& siblings = scene_->SiblingsOf(*this);
  int current = GetSiblingIndex();
  int last = static_cast<int>(siblings.size()) - 1;
  index = std::clamp(index, 0, last);
  if (current < 0 || current == index) return;
  std::unique_ptr<SceneObject> self = std::move(siblings[current]);
  siblings.erase(siblings.begin() + current);
  // The index counts positions after removal, so the object ends exactly there: moving A in [A, B,
  // C] to 2 gives [B, C] and then [B, C, A].
  siblings.insert(siblings.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(*this).size()) - 1);
}

// An empty path gives the object itself, and empty parts are skipped, so "A//B" equals "A/B". Each
// level takes the first child of that name not being destroyed, without trying a later namesake,
// and inactive children count.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at != nullptr) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (auto& child : at->children_)
      if (child->name() == part && !child->destroying_) {
        next = child.get();
        break;
      }
    at = next;
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
  std::string path = name();
  for (const SceneObject* p = parent_; p != nullptr; p = p->parent_) path = p->name() + "/" + path;
  return path;
}

Component& SceneObject::AddComponent(const ComponentInfo& info) {
  auto component = info.create();
  Component& ref = *component;
  Attach(std::move(component), info.hooks);
  return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component, uint8_t hooks) {
  Component& c = *component;
  // Owner, hook bits and list entry must be in place before Activate, as Awake may already use
  // them.
  c.owner_ = this;
  c.hooks_ = hooks;
  components_.push_back(std::move(component));
  if (!loading_ && !destroying_ && activeInHierarchy()) scene_->Activate(c);
}

}  // namespace engine
