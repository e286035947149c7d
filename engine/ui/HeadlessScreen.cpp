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

void HeadlessScreen::Refresh() {
  auto lines = model_.Changes(engine_.scene());
  if (out_ == nullptr || lines.empty()) return;
  for (const ScreenLine& line : lines) Print(line);
  std::fflush(out_);
}

void HeadlessScreen::Print(const ScreenLine& line) {
  if (terminal_ && line.kind == ScreenLine::Kind::Bar) {
    std::fprintf(out_, "\r%s", line.text.c_str());
    barOpen_ = true;
    return;
  }
  if (barOpen_) std::fputc('\n', out_);
  barOpen_ = false;
  std::fprintf(out_, "%s\n", line.text.c_str());
}

void HeadlessScreen::Finish() {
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
