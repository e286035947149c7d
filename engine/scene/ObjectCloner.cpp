/*
 * Clones in four steps: Snapshot fixes which objects to copy, Builder::Build makes the objects and
 * components, CopyState fills in their state, and ActivateLoaded runs the creation hooks. Build
 * records each original with its copy in map_, which CopyState hands to the copiers so that
 * references can be redirected. The copies stay in loading state until the end, so no creation
 * hook sees a half-built tree.
 */
#include "engine/scene/ObjectCloner.h"

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// The original tree as it was before anything was made: copying under a part of it must
// not copy the copy.
struct Node {
  const SceneObject* object;
  std::vector<Node> children;
};

Node Snapshot(const SceneObject& o) {
  Node node{&o, {}};
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!o.child(i).isBeingDestroyed()) node.children.push_back(Snapshot(o.child(i)));
  return node;
}

// One component pair waiting for CopyState; info is kept so the registry need not be searched
// twice.
struct Copied {
  const Component* original;
  Component* copy;
  const ComponentInfo* info;
};

class Builder {
 public:
  explicit Builder(Engine& engine) : engine_(engine), scene_(engine.scene()) {}

  SceneObject& Build(const Node& node, SceneObject* parent) {
    const SceneObject& o = *node.object;
    SceneObject& copy = scene_.CreateObject(o.name(), parent);
    // Must come before SetActive and AddComponent: a loading object runs no hooks for either.
    scene_.BeginLoading(copy);
    copy.setTag(o.tag());
    copy.setLayer(o.layer());
    copy.SetActive(o.activeSelf());
    copy.transform() = o.transform();
    map_.Add(o, copy);
    for (size_t i = 0; i < o.componentCount(); ++i) {
      const Component& c = o.component(i);
      if (c.isBeingDestroyed()) continue;
      const ComponentInfo* info = engine_.components().Find(typeid(c));
      if (info == nullptr) {
        skipped_.insert(typeid(c).name());
        continue;
      }
      Component& made = copy.AddComponent(*info);
      made.SetEnabled(c.enabled());
      map_.Add(c, made);
      copied_.push_back({&c, &made, info});
    }
    for (const Node& child : node.children) Build(child, &copy);
    return copy;
  }

  // Runs after the whole Build, because a component may refer to an object created later, such as
  // the next sibling, and map_ must already hold its copy.
  void CopyState() const {
    for (const Copied& c : copied_)
      for (const ComponentCopier& copy : c.info->copiers) copy(*c.original, *c.copy, map_);
  }

  const std::set<std::string>& skipped() const { return skipped_; }

 private:
  Engine& engine_;
  Scene& scene_;
  CloneMap map_;
  std::vector<Copied> copied_;
  std::set<std::string> skipped_;
};

}  // namespace

SceneObject& ObjectCloner::Clone(Engine& engine, const SceneObject& original, SceneObject* parent) {
  Node tree = Snapshot(original);
  Builder builder(engine);
  SceneObject& top = builder.Build(tree, parent);
  builder.CopyState();
  if (!builder.skipped().empty()) {
    // The set gives each type name once, however many components were skipped.
    std::string names;
    for (const std::string& n : builder.skipped()) names += (names.empty() ? "" : ", ") + n;
    engine.log().Write(LogType::Warning,
                       fmt::format("a copy of '{}' leaves out components of unregistered types: {}",
                                   original.name(), names));
  }
  engine.scene().ActivateLoaded({&top});
  return top;
}

}  // namespace engine
