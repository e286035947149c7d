#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/ScreenModel.h"

namespace engine {
class Engine;
struct LogEntry;
}  // namespace engine

namespace engine::ui {

// Shows the visible interface on a stream as it changes, so a person sees the
// progress of long work: texts, button labels and immediate-mode labels as lines,
// sliders as bars. On a
// terminal a bar is redrawn in place on one line at every percent; elsewhere each
// bar is a line of its own, printed at every cell of the bar.
// The program calls Refresh once per frame, after the frame.
class HeadlessScreen {
 public:
  // `terminal`: whether `out` is a terminal (isatty when not given).
  HeadlessScreen(Engine& engine, std::FILE* out);
  HeadlessScreen(Engine& engine, std::FILE* out, bool terminal);
  ~HeadlessScreen();
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  // Prints the engine log's lines on the same stream, in the order things happened: before a
  // line written on the main thread, the screen shows what changed up to that moment (a panel
  // opened in the same frame comes out above the error that follows it). Lines of other
  // threads are printed as they come. Lasts until the screen is destroyed.
  void ShowLog();

  // Shows what changed, then runs a pass of the immediate-mode interface and shows the
  // labels that changed since the last one.
  void Refresh();
  // Ends a bar drawn in place with a line break (at the end of the run); from here on log
  // lines no longer look at the screen (the scene is torn down next).
  void Finish();

  // The buttons a person could press now, and one of them by label or name ("ok").
  std::vector<Ref<Button>> VisibleButtons() const;
  Ref<Button> FindVisibleButton(std::string_view labelOrName) const;

 private:
  void RefreshLocked();
  void PrintLog(const LogEntry& entry);
  void Print(const ScreenLine& line);

  Engine& engine_;
  std::FILE* out_;
  bool terminal_;
  ScreenModel model_;
  std::vector<std::string> labels_;  // the last pass's label texts, in drawing order
  // The frame loop and log lines of any thread print through one lock; log lines take it
  // inside the log's own lock, and nothing under this lock writes to the log.
  std::mutex mutex_;
  bool barOpen_ = false;  // the terminal's cursor sits after a bar drawn in place
  bool finished_ = false;
  int logSink_ = 0;
};

}  // namespace engine::ui
