/*
 * Owns the object tree and drives component hooks through activation, the frame phases and
 * destruction. Activate calls Awake once and then OnEnable; a component not yet started waits in
 * pendingStart_ until RunStarts registers it in the hook lists that its hooks_ bits select and
 * calls Start. RunUpdate, RunLateUpdate and RunFixedUpdate walk those lists, and Deactivate takes
 * a component out again. Destroy only queues, and FlushDestroyed does the work later. Hooks can
 * re-enter much of this, so state flags are set before a hook runs and checked again afterwards.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include <fmt/format.h>

#include "engine/Engine.h"

namespace engine {

// --- hook lists -------------------------------------------------------------

void Scene::HookList::Add(Component* c, int& slot) {
  // The slot belongs to the component and holds its index here, so Remove needs no search; Compact
  // keeps it up to date.
  slot = static_cast<int>(items_.size());
  items_.push_back(c);
}

void Scene::HookList::Remove(int& slot) {
  if (slot < 0) return;
  // Leaves a hole instead of erasing, because a hook may remove entries while Run is walking the
  // list by index.
  items_[slot] = nullptr;
  slot = -1;
  ++holes_;
  if (iterating_ == 0) Compact(slotIndex_);
}

void Scene::HookList::Compact(int slotIndex) {
  // Compacts only once at least a quarter of the entries are holes: with 10 entries, 2 holes stay
  // (8 < 10) and 3 are squeezed out (12 >= 10).
  if (holes_ == 0 || holes_ * 4 < items_.size()) return;
  size_t out = 0;
  for (Component* c : items_) {
    if (c == nullptr) continue;
    c->slots_[slotIndex] = static_cast<int>(out);
    items_[out++] = c;
  }
  items_.resize(out);
  holes_ = 0;
}

template <class F>
void Scene::HookList::Run(F&& call) {
  // Entries added while running wait for the next frame; removed ones are skipped.
  ++iterating_;
  size_t count = items_.size();
  for (size_t i = 0; i < count; ++i)
    if (Component* c = items_[i]) call(*c);
  --iterating_;
  if (iterating_ == 0) Compact(slotIndex_);
}

// --- scene --------------------------------------------------------------------

template <class F>
void Scene::Guarded(Component& c, const char* hook, F&& call) {
  // A failing hook is logged as an exception and ends only that call.
  DispatchScope dispatch(*this);
  try {
    call();
  } catch (const std::exception& e) {
    engine_.log().Write(LogType::Exception, fmt::format("{} of a component on '{}' failed: {}",
                                                        hook, c.owner_->name(), e.what()));
  } catch (...) {
    engine_.log().Write(LogType::Exception,
                        fmt::format("{} of a component on '{}' failed", hook, c.owner_->name()));
  }
}

Scene::Scene(Engine& engine) : engine_(engine) {
  // These numbers must match the slots_ indices used in Register and Unregister, since Compact
  // writes back through them.
  update_.slotIndex_ = 0;
  lateUpdate_.slotIndex_ = 1;
  fixedUpdate_.slotIndex_ = 2;
}

Scene::~Scene() { DestroyAllNow(); }

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  ref.instanceId_ = ++lastInstanceId_;
  // Set before SiblingsOf, which picks the owning list from parent_.
  ref.parent_ = parent;
  SiblingsOf(ref).push_back(std::move(object));
  return ref;
}

std::vector<std::unique_ptr<SceneObject>>& Scene::SiblingsOf(SceneObject& object) {
  return object.parent_ ? object.parent_->children_ : roots_;
}

namespace {
SceneObject* FindByName(const std::vector<std::unique_ptr<SceneObject>>& list,
                        std::string_view name) {
  for (auto& o : list)
    if (!o->isBeingDestroyed() && o->activeSelf() && o->name() == name) return o.get();
  return nullptr;
}

SceneObject* FindDepthFirst(SceneObject& object, std::string_view name) {
  if (object.isBeingDestroyed() || !object.activeSelf()) return nullptr;
  if (object.name() == name) return &object;
  for (size_t i = 0; i < object.childCount(); ++i)
    if (SceneObject* found = FindDepthFirst(object.child(i), name)) return found;
  return nullptr;
}
SceneObject* FindTagged(SceneObject& object, std::string_view tag) {
  if (object.isBeingDestroyed() || !object.activeSelf()) return nullptr;
  if (object.tag() == tag) return &object;
  for (size_t i = 0; i < object.childCount(); ++i)
    if (SceneObject* found = FindTagged(object.child(i), tag)) return found;
  return nullptr;
}
}  // namespace

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : roots_)
    if (SceneObject* found = FindTagged(*o, tag)) return found;
  return nullptr;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    // A top-level match wins over a nested one that comes earlier: with roots A (child X) and X,
    // looking for X gives the root.
    if (SceneObject* top = FindByName(roots_, nameOrPath)) return top;
    for (auto& o : roots_)
      if (SceneObject* found = FindDepthFirst(*o, nameOrPath)) return found;
    return nullptr;
  }
  std::string_view top = nameOrPath.substr(0, slash);
  // The path form ignores active flags and tries each root of that name until one contains the
  // rest of the path.
  for (auto& o : roots_) {
    if (o->isBeingDestroyed() || o->name() != top) continue;
    if (SceneObject* found = o->FindChild(nameOrPath.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::Destroy(SceneObject& object) {
  if (object.destroyQueued_ || object.destroying_) return;
  object.destroyQueued_ = true;
  pendingObjectDestroy_.emplace_back(object);
}

void Scene::Destroy(Component& component) {
  if (component.destroying_) return;
  // A component may be queued twice; the second Ref reads null in FlushDestroyed once the first
  // has destroyed it.
  pendingComponentDestroy_.emplace_back(component);
}

void Scene::DestroyImmediate(SceneObject& object) {
  if (dispatching_ > 0 && !object.loading_)
    Destroy(object);
  else
    DestroyObjectNow(object);
}

void Scene::DontDestroyOnLoad(SceneObject& object) {
  SceneObject* top = &object;
  while (top->parent_) top = top->parent_;
  top->kept_ = true;
}

void Scene::UnloadObjects() {
  for (auto& o : roots_)
    if (!o->kept_) Destroy(*o);
}

void Scene::DestroyAllNow() {
  while (!roots_.empty()) DestroyObjectNow(*roots_.front());
  pendingObjectDestroy_.clear();
  pendingComponentDestroy_.clear();
  pendingStart_.clear();
}

// --- activation -----------------------------------------------------------------

void Scene::Activate(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    // Set before the hook so that a nested activation cannot call Awake again.
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    // Awake may have switched its own object off, and then OnEnable must not follow.
    if (c.destroying_ || !c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.live_) {
    c.live_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    // Deactivate may have run inside OnEnable; going on would queue or register a component that
    // is off.
    if (!c.live_) return;
    if (c.started_)
      Register(c);
    else
      pendingStart_.emplace_back(c);
  }
}

void Scene::Deactivate(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  Unregister(c);
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::PropagateActive(SceneObject& object, bool active) {
  // A loading tree is left to ActivateLoaded, which activates it once complete.
  if (object.loading_) return;
  // Hooks may add components; those added are activated by their own addition.
  size_t count = object.components_.size();
  for (size_t i = 0; i < count && i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (active)
      Activate(c);
    else
      Deactivate(c);
  }
  for (size_t i = 0; i < object.children_.size(); ++i) {
    SceneObject& child = *object.children_[i];
    // A child switched off by its own flag was inactive before and stays so, and its subtree with
    // it.
    if (child.activeSelf_) PropagateActive(child, active);
  }
}

void Scene::Register(Component& c) {
  if (c.hooks_ & kHookUpdate && c.slots_[0] < 0) update_.Add(&c, c.slots_[0]);
  if (c.hooks_ & kHookLateUpdate && c.slots_[1] < 0) lateUpdate_.Add(&c, c.slots_[1]);
  if (c.hooks_ & kHookFixedUpdate && c.slots_[2] < 0) fixedUpdate_.Add(&c, c.slots_[2]);
}

void Scene::Unregister(Component& c) {
  update_.Remove(c.slots_[0]);
  lateUpdate_.Remove(c.slots_[1]);
  fixedUpdate_.Remove(c.slots_[2]);
}

std::vector<Component*> Scene::CollectLoaded(SceneObject& object) {
  std::vector<Component*> out;
  // Cleared for the whole tree before ActivateLoaded calls a hook, so active changes made by hooks
  // take effect at once.
  object.loading_ = false;
  for (auto& c : object.components_) out.push_back(c.get());
  for (auto& child : object.children_) {
    auto more = CollectLoaded(*child);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

void Scene::ActivateLoaded(const std::vector<SceneObject*>& tops) {
  // Every object of the file exists before the first creation hook runs.
  std::vector<Ref<Component>> order;
  for (SceneObject* top : tops)
    for (Component* c : CollectLoaded(*top)) order.emplace_back(c);
  // An earlier hook may have destroyed a later component or switched its object off, so both are
  // checked again here.
  for (auto& ref : order) {
    Component* c = ref.get();
    if (c != nullptr && !c->destroying_ && c->owner_->activeInHierarchy()) Activate(*c);
  }
}

// --- frame phases -------------------------------------------------------------------

void Scene::RunStarts() {
  std::vector<Ref<Component>> batch;
  // Starts queued by a Start hook land in the emptied list and wait for the next call.
  batch.swap(pendingStart_);
  for (auto& ref : batch) {
    Component* c = ref.get();
    // A component switched off and on before its start is queued twice; started_ drops the second
    // entry.
    if (c == nullptr || c->started_ || c->destroying_) continue;
    if (!c->live_) continue;  // started when it is enabled again
    c->started_ = true;
    // Registered before Start, so that a Start which disables the component also unregisters it;
    // the other order would leave a disabled one in the lists.
    Register(*c);
    Guarded(*c, "Start", [&] { c->Start(); });
  }
}

void Scene::RunUpdate() {
  update_.Run([this](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
}

void Scene::RunLateUpdate() {
  lateUpdate_.Run([this](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
}

void Scene::RunFixedUpdate() {
  fixedUpdate_.Run([this](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
}

void Scene::FlushDestroyed() {
  // Destroying may queue more destruction; that waits for the next frame.
  std::vector<Ref<Component>> components;
  components.swap(pendingComponentDestroy_);
  std::vector<Ref<SceneObject>> objects;
  objects.swap(pendingObjectDestroy_);
  for (auto& ref : components)
    if (Component* c = ref.get()) DestroyComponentNow(*c);
  // When an ancestor queued earlier has already taken an object down, its Ref reads null and it is
  // passed over.
  for (auto& ref : objects)
    if (SceneObject* o = ref.get()) DestroyObjectNow(*o);
}

bool Scene::RunDestructionHooks(Component& c) {
  if (c.destroying_) return false;
  // Set first: it makes a second call return false, so OnDestroy runs at most once, and makes
  // Activate refuse the component from here on.
  c.destroying_ = true;
  // Its routines stop before its destruction hook runs.
  engine_.routines().StopAll(c);
  if (c.live_) {
    c.live_ = false;
    Unregister(c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
  // A component that never woke, such as one in an abandoned load, gets no OnDestroy.
  if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  Unregister(c);
  return true;
}

void Scene::DestroyComponentNow(Component& c) {
  if (!RunDestructionHooks(c)) return;
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&c](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Scene::DestroyObjectNow(SceneObject& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  // Components in addition order, then the children; the object goes last.
  for (size_t i = 0; i < object.components_.size(); ++i)
    RunDestructionHooks(*object.components_[i]);
  while (!object.children_.empty()) DestroyObjectNow(*object.children_.front());
  // Looked up only after the hooks and children are done, as hooks may have changed the parent or
  // the siblings' order.
  auto& siblings = SiblingsOf(object);
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&object](auto& p) { return p.get() == &object; });
  if (it == siblings.end()) return;
  std::unique_ptr<SceneObject> doomed = std::move(*it);
  siblings.erase(it);
  // Components go first, in addition order, so none outlives its object's hooks.
  while (!doomed->components_.empty()) doomed->components_.erase(doomed->components_.begin());
}

}  // namespace engine
