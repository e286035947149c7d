/*
 * Builds a lookup from bundle name to dependency list out of a manifest. Position i means the same
 * bundle in the names and in the lists, and the map leads from a name to its position. The
 * constructor first checks each list on its own and leaves a refused one empty, then DropCycles
 * walks the remaining lists and empties those on a loop. The order matters, because the walk looks
 * up each entry without testing that it exists.
 */
#include "assets/internal/ManifestDependencies.h"

#include <algorithm>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/io/SafePath.h"

namespace Norvane::internal {

namespace {
// Get returns a reference, so an unknown name needs an empty list that outlives the call.
const std::vector<std::string> kNone;
}

ManifestDependencies::ManifestDependencies(const engine::AssetBundleManifest& manifest,
                                           std::vector<std::string>& errors) {
  names_ = manifest.GetAllAssetBundles();
  // emplace keeps the first position if a name occurs twice.
  for (size_t i = 0; i < names_.size(); ++i) byName_.emplace(names_[i], i);
  lists_.resize(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string& bundle = names_[i];
    std::vector<std::string> list = manifest.GetAllDependencies(bundle);
    std::string fault;
    for (const std::string& entry : list) {
      if (entry == bundle) {
        fault = "it names the bundle itself";
      } else if (entry == engine::BundleFormat::kManifestBundleName ||
                 !engine::io::IsSafeRelativePath(entry) || !byName_.contains(entry)) {
        fault = "it names \"" + entry + "\", which is not a bundle of the manifest";
      }
      if (!fault.empty()) break;
    }
    if (fault.empty()) {
      lists_[i] = std::move(list);
    } else {
      errors.push_back("manifest: dependency list of " + bundle + " refused: " + fault);
    }
  }
  DropCycles(errors);
}

// Tarjan's strongly connected components, iterative so a long chain cannot exhaust the
// stack. A bundle in a component of more than one bundle lies on a cycle.
void ManifestDependencies::DropCycles(std::vector<std::string>& errors) {
  const size_t n = names_.size();
  constexpr size_t kUnvisited = static_cast<size_t>(-1);
  std::vector<size_t> index(n, kUnvisited), low(n, 0);
  std::vector<bool> onStack(n, false);
  std::vector<size_t> stack;
  std::vector<size_t> componentOf(n, 0), componentSize;
  size_t counter = 0;
  struct Frame {
    size_t node;
    size_t next;
  };
  std::vector<Frame> frames;
  for (size_t root = 0; root < n; ++root) {
    if (index[root] != kUnvisited) continue;
    frames.push_back({root, 0});
    index[root] = low[root] = counter++;
    stack.push_back(root);
    onStack[root] = true;
    while (!frames.empty()) {
      Frame& f = frames.back();
      const auto& edges = lists_[f.node];
      if (f.next < edges.size()) {
        // at() finds every entry here: lists with unknown names were left empty by the
        // constructor.
        size_t to = byName_.at(edges[f.next++]);
        if (index[to] == kUnvisited) {
          index[to] = low[to] = counter++;
          stack.push_back(to);
          onStack[to] = true;
          frames.push_back({to, 0});
        } else if (onStack[to]) {
          low[f.node] = std::min(low[f.node], index[to]);
        }
        // f may dangle after the push_back above, so the loop starts over and fetches the top
        // frame again.
        continue;
      }
      size_t node = f.node;
      frames.pop_back();
      if (!frames.empty()) low[frames.back().node] = std::min(low[frames.back().node], low[node]);
      // Only the first visited bundle of a component has low equal to index; the others wait on
      // the stack for it. With lists A: B, B: C and C: B, the indices are 0, 1, 2. C sees B on the
      // stack and gets low 1, so B closes a component of two, and A then closes one of its own and
      // keeps its list.
      if (low[node] != index[node]) continue;
      size_t id = componentSize.size(), size = 0;
      size_t member;
      do {
        member = stack.back();
        stack.pop_back();
        onStack[member] = false;
        componentOf[member] = id;
        ++size;
      } while (member != node);
      componentSize.push_back(size);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    // A component of one has no cycle, since a list naming its own bundle was refused earlier.
    if (componentSize[componentOf[i]] < 2) continue;
    errors.push_back("manifest: dependency list of " + names_[i] +
                     " refused: it lies on a cycle of dependencies");
  }
  for (size_t i = 0; i < n; ++i)
    if (componentSize[componentOf[i]] >= 2) lists_[i].clear();
}

const std::vector<std::string>& ManifestDependencies::Get(std::string_view fullName) const {
  auto it = byName_.find(std::string(fullName));
  return it == byName_.end() ? kNone : lists_[it->second];
}

}  // namespace Norvane::internal
