/*
 * Gathers labels by calling the registered drawers, which add them through Label; outside a pass
 * Label does nothing. What a drawer throws reaches the log through the handler set in the
 * constructor.
 */
#include "engine/ui/ImmediateGui.h"

#include <exception>

#include "engine/core/Log.h"

namespace engine::ui {

ImmediateGui::ImmediateGui(Log& log) {
  drawers_.SetErrorHandler([&log](std::exception_ptr error) {
    try {
      // Rethrowing is the way to get at the message of an exception_ptr; the second catch takes
      // whatever is not a std::exception.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      log.Write(LogType::Exception, std::string("immediate-mode drawer failed: ") + e.what());
    } catch (...) {
      log.Write(LogType::Exception, "immediate-mode drawer failed: unknown exception");
    }
  });
}

int ImmediateGui::AddDrawer(Drawer drawer) {
  return static_cast<int>(drawers_.AddListener(std::move(drawer)));
}

void ImmediateGui::RemoveDrawer(int id) { drawers_.RemoveListener(static_cast<ListenerId>(id)); }

void ImmediateGui::Label(Rect rect, std::string text) {
  if (inPass_) drawing_.push_back(GuiLabel{rect, std::move(text)});
}

std::vector<GuiLabel> ImmediateGui::RunPass() {
  // A drawer that starts a pass of its own draws nothing into it.
  if (inPass_) return {};
  inPass_ = true;
  drawing_.clear();
  drawers_.Invoke(*this);
  inPass_ = false;
  lastPass_ = std::move(drawing_);
  // A moved-from vector has no specified contents, so it is emptied explicitly.
  drawing_.clear();
  return lastPass_;
}

}  // namespace engine::ui
