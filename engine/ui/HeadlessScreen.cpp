/*
 * Prints interface changes and log lines on one stream, in step with each other. Refresh and the
 * log sink both go through RefreshLocked and Print under one mutex, so lines of different threads
 * don't mix and barOpen_ stays true to the cursor. Finish has to come before the scene is torn
 * down, since main-thread log lines read the scene until then.
 */
#include "engine/ui/HeadlessScreen.h"

#include <unistd.h>

#include "engine/Engine.h"

namespace engine::ui {

namespace {
bool IsTerminal(std::FILE* out) { return out != nullptr && isatty(fileno(out)) == 1; }
}  // namespace

HeadlessScreen::HeadlessScreen(Engine& engine, std::FILE* out)
    : HeadlessScreen(engine, out, IsTerminal(out)) {}

HeadlessScreen::HeadlessScreen(Engine& engine, std::FILE* out, bool terminal)
    : engine_(engine),
      out_(out),
      terminal_(terminal),
      model_(terminal ? 100 : ScreenModel::kBarWidth) {}

HeadlessScreen::~HeadlessScreen() {
  // The sink captures this object, so it must not outlive it; 0 means none was added.
  if (logSink_ != 0) engine_.log().RemoveSink(logSink_);
}

void HeadlessScreen::ShowLog() {
  if (logSink_ == 0)
    logSink_ = engine_.log().AddSink([this](const LogEntry& entry) { PrintLog(entry); });
}

void HeadlessScreen::Refresh() {
  // Drawers are components' code: they run outside the lock, which log lines take.
  std::vector<GuiLabel> drawn = engine_.gui().RunPass();
  std::lock_guard lock(mutex_);
  RefreshLocked();
  std::vector<std::string> texts;
  bool printed = false;
  for (size_t i = 0; i < drawn.size(); ++i) {
    texts.push_back(std::move(drawn[i].text));
    // Labels are compared by position in the pass: going from A, B to X, A, B prints all three,
    // since each index now holds a different text or is new.
    if (out_ == nullptr || (i < labels_.size() && labels_[i] == texts.back())) continue;
    // An empty label prints nothing but is still remembered, so a text that comes back after it is
    // printed again.
    if (texts.back().empty()) continue;
    Print(ScreenLine{ScreenLine::Kind::Text, texts.back()});
    printed = true;
  }
  labels_ = std::move(texts);
  if (printed) std::fflush(out_);
}

void HeadlessScreen::RefreshLocked() {
  auto lines = model_.Changes(engine_.scene());
  if (out_ == nullptr || lines.empty()) return;
  for (const ScreenLine& line : lines) Print(line);
  std::fflush(out_);
}

void HeadlessScreen::PrintLog(const LogEntry& entry) {
  std::lock_guard lock(mutex_);
  // Only the main thread may look at the scene.
  if (entry.onMainThread && !finished_) RefreshLocked();
  if (out_ == nullptr) return;
  Print(ScreenLine{ScreenLine::Kind::Text, ConsoleLine(entry)});
  std::fflush(out_);
}

void HeadlessScreen::Print(const ScreenLine& line) {
  if (terminal_ && line.kind == ScreenLine::Kind::Bar) {
    // The carriage return goes back to the start of the line without ending it, so the next bar
    // overwrites this one.
    std::fputc('\r', out_);
    std::fwrite(line.text.data(), 1, line.text.size(), out_);
    barOpen_ = true;
    return;
  }
  // A line after an open bar needs a break first, or it would run on behind the bar.
  if (barOpen_) std::fputc('\n', out_);
  barOpen_ = false;
  std::fwrite(line.text.data(), 1, line.text.size(), out_);
  std::fputc('\n', out_);
}

void HeadlessScreen::Finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  if (barOpen_ && out_ != nullptr) {
    std::fputc('\n', out_);
    std::fflush(out_);
  }
  barOpen_ = false;
}

std::vector<Ref<Button>> HeadlessScreen::VisibleButtons() const {
  return ScreenModel::VisibleButtons(engine_.scene());
}

Ref<Button> HeadlessScreen::FindVisibleButton(std::string_view labelOrName) const {
  return ScreenModel::FindVisibleButton(engine_.scene(), labelOrName);
}

}  // namespace engine::ui
