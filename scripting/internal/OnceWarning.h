#pragma once

#include <string_view>

namespace engine {
class Component;
}

// What an engine-called component writes when it lacks something it needs (a camera, a
// target): one warning in the component's life, "<Type> on '<object>': <problem>", while
// the warning gate is open.
class OnceWarning {
 public:
  void Warn(const engine::Component& component, std::string_view type, std::string_view problem);
  bool warned() const { return warned_; }

 private:
  bool warned_ = false;
};
