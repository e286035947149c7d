#include "engine/ui/ImmediateGui.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine::ui {

int ImmediateGui::AddDrawer(Drawer drawer) {
  if (!drawer) return 0;
  int id = nextId_++;
  drawers_.push_back(std::make_shared<Entry>(Entry{id, std::move(drawer), true}));
  return id;
}

void ImmediateGui::RemoveDrawer(int id) {
  for (auto it = drawers_.begin(); it != drawers_.end(); ++it)
    if ((*it)->id == id) {
      (*it)->live = false;
      drawers_.erase(it);
      return;
    }
}

void ImmediateGui::Label(Rect rect, std::string text) {
  if (inPass_) drawing_.push_back(GuiLabel{rect, std::move(text)});
}

std::vector<GuiLabel> ImmediateGui::RunPass() {
  // A drawer that starts a pass of its own draws nothing into it.
  if (inPass_) return {};
  auto drawers = drawers_;
  inPass_ = true;
  drawing_.clear();
  for (auto& d : drawers) {
    if (!d->live) continue;
    try {
      d->drawer(*this);
    } catch (const std::exception& e) {
      log_.Write(LogType::Exception, std::string("immediate-mode drawer failed: ") + e.what());
    } catch (...) {
      log_.Write(LogType::Exception, "immediate-mode drawer failed: unknown exception");
    }
  }
  inPass_ = false;
  lastPass_ = std::move(drawing_);
  drawing_.clear();
  return lastPass_;
}

}  // namespace engine::ui
