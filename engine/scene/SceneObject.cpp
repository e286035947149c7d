#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : Object(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now && !destroying_) scene_->PropagateActive(*this, now);
}

Vec3 SceneObject::WorldScale() const {
  Vec3 s = transform_.localScale;
  for (const SceneObject* p = parent_; p != nullptr; p = p->parent_) {
    s.x *= p->transform_.localScale.x;
    s.y *= p->transform_.localScale.y;
    s.z *= p->transform_.localScale.z;
  }
  return s;
}

Vec3 SceneObject::WorldPosition() const {
  Vec3 pos = transform_.localPosition;
  if (parent_ == nullptr) return pos;
  Vec3 origin = parent_->WorldPosition();
  Vec3 scale = parent_->WorldScale();
  return {origin.x + pos.x * scale.x, origin.y + pos.y * scale.y, origin.z + pos.z * scale.z};
}

namespace {
float SafeDivide(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (SceneObject* p = parent; p != nullptr; p = p->parent_)
    if (p == this) return;  // would make a cycle
  Vec3 worldPos = WorldPosition();
  Vec3 worldScale = WorldScale();
  bool was = activeInHierarchy();

  auto& from = scene_->SiblingsOf(*this);
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  parent_ = parent;
  auto& to = scene_->SiblingsOf(*this);
  to.push_back(std::move(self));

  if (worldPositionStays) {
    Vec3 origin = parent_ ? parent_->WorldPosition() : Vec3{};
    Vec3 scale = parent_ ? parent_->WorldScale() : Vec3{1, 1, 1};
    transform_.localPosition = {SafeDivide(worldPos.x - origin.x, scale.x),
                                SafeDivide(worldPos.y - origin.y, scale.y),
                                SafeDivide(worldPos.z - origin.z, scale.z)};
    transform_.localScale = {SafeDivide(worldScale.x, scale.x), SafeDivide(worldScale.y, scale.y),
                             SafeDivide(worldScale.z, scale.z)};
  }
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
  siblings.insert(siblings.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  SetSiblingIndex(static_cast<int>(scene_->SiblingsOf(*this).size()) - 1);
}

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
  c.owner_ = this;
  c.hooks_ = hooks;
  components_.push_back(std::move(component));
  if (!loading_ && !destroying_ && activeInHierarchy()) scene_->Activate(c);
}

}  // namespace engine
