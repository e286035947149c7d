#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/ScreenModel.h"

namespace engine {
class Engine;
}

namespace engine::ui {

// Shows the visible interface on a stream as it changes, so a person sees the
// progress of long work: texts and button labels as lines, sliders as bars. On a
// terminal a bar is redrawn in place on one line at every percent; elsewhere each
// bar is a line of its own, printed at every cell of the bar.
// The program calls Refresh once per frame, after the frame.
class HeadlessScreen {
 public:
  // `terminal`: whether `out` is a terminal (isatty when not given).
  HeadlessScreen(Engine& engine, std::FILE* out);
  HeadlessScreen(Engine& engine, std::FILE* out, bool terminal);

  void Refresh();
  // Ends a bar drawn in place with a line break (at the end of the run).
  void Finish();

  // The buttons a person could press now, and one of them by label or name ("ok").
  std::vector<Ref<Button>> VisibleButtons() const;
  Ref<Button> FindVisibleButton(std::string_view labelOrName) const;

 private:
  void Print(const ScreenLine& line);

  Engine& engine_;
  std::FILE* out_;
  bool terminal_;
  ScreenModel model_;
  bool barOpen_ = false;  // the terminal's cursor sits after a bar drawn in place
};

}  // namespace engine::ui
