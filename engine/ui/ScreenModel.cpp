/*
 * Reports interface changes as text lines by comparing each visible element with a record of what
 * it last showed. Changes unmarks every record, walks the visible objects while Changed marks and
 * updates the records it meets, then drops those left unmarked. The button queries are static and
 * leave the records alone, so they can be called between looks without hiding a change.
 */
#include "engine/ui/ScreenModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

namespace {

bool Live(const Component* c) { return c != nullptr && c->isActiveAndEnabled(); }

// Starts at the object itself; a button that is not live is passed over and the search goes on
// upwards.
const Button* ButtonAbove(const SceneObject& o) {
  for (const SceneObject* p = &o; p != nullptr; p = p->parent())
    if (const Button* b = p->GetComponent<Button>(); Live(b)) return b;
  return nullptr;
}

// Depth first, so an object's own texts come before its children's. An inactive object cuts off
// its whole subtree.
void Labels(const SceneObject& o, std::string& out) {
  if (!o.activeInHierarchy()) return;
  for (const Text* t : o.GetComponents<Text>()) {
    if (!Live(t)) continue;
    std::string v = t->VisibleText();
    if (v.empty()) continue;
    if (!out.empty()) out += ' ';
    out += v;
  }
  for (size_t i = 0; i < o.childCount(); ++i) Labels(o.child(i), out);
}

std::string Normalized(std::string_view s) {
  // The character functions are undefined for negative values, hence unsigned char.
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Rounds down, so the last step is reached only at a full value: 0.99 of 20 steps is 19.
int Step(float fraction, int steps) {
  return static_cast<int>(std::floor(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(steps)));
}

}  // namespace

ScreenModel::ScreenModel(int barSteps) : barSteps_(std::max(1, barSteps)) {}

std::string ScreenModel::Bar(float fraction) {
  int cells = Step(fraction, kBarWidth);
  int percent = Step(fraction, 100);
  std::string bar = "[" + std::string(cells, '#') + std::string(kBarWidth - cells, '-') + "]";
  std::string number = std::to_string(percent);
  // The number is padded to five columns, so bars have equal length: 50 gets three spaces, 100
  // gets two.
  return bar + std::string(5 - number.size(), ' ') + number + "%";
}

std::string ScreenModel::LabelOf(const Button& button) {
  std::string label;
  Labels(button.gameObject(), label);
  return label;
}

bool ScreenModel::Changed(const Component& element, std::string shown) {
  auto it = seen_.find(&element);
  // A record for a destroyed element whose address came back is not this element's.
  if (it == seen_.end() || it->second.element.get() != &element) {
    seen_[&element] = Seen{Ref<Component>(const_cast<Component&>(element)), std::move(shown), true};
    return true;
  }
  // Set even when nothing changed, or Changes would drop the record and report the element again
  // next time.
  it->second.stillThere = true;
  if (it->second.shown == shown) return false;
  it->second.shown = std::move(shown);
  return true;
}

std::vector<ScreenLine> ScreenModel::Changes(const Scene& scene) {
  for (auto& [key, seen] : seen_) seen.stillThere = false;
  std::vector<ScreenLine> lines;
  for (SceneObject* o : UiTree::VisibleObjects(scene)) {
    if (const Button* b = o->GetComponent<Button>(); Live(b)) {
      std::string label = LabelOf(*b);
      if (Changed(*b, label)) lines.push_back({ScreenLine::Kind::Button, "[ " + label + " ]"});
    }
    if (const Slider* s = o->GetComponent<Slider>(); Live(s)) {
      float fraction = s->normalizedValue();
      // The step is compared, not the value: with 20 steps, 0.41 and 0.44 are both step 8 and give
      // no new line.
      if (Changed(*s, std::to_string(Step(fraction, barSteps_))))
        lines.push_back({ScreenLine::Kind::Bar, Bar(fraction)});
    }
    if (ButtonAbove(*o) != nullptr) continue;  // labels go with their button
    for (const Text* t : o->GetComponents<Text>()) {
      if (!Live(t)) continue;
      std::string v = t->VisibleText();
      // Changed runs first so that an empty text is recorded too; a text that empties and later
      // returns with the same words is then reported again.
      if (Changed(*t, v) && !v.empty()) lines.push_back({ScreenLine::Kind::Text, v});
    }
  }
  std::erase_if(seen_, [](auto& entry) { return !entry.second.stillThere; });
  return lines;
}

std::vector<Ref<Button>> ScreenModel::VisibleButtons(const Scene& scene) {
  std::vector<Ref<Button>> out;
  for (SceneObject* o : UiTree::VisibleObjects(scene))
    for (Button* b : o->GetComponents<Button>())
      if (b->IsInteractable()) out.emplace_back(b);
  return out;
}

// Label and object name are tested together on each button, so the earliest button matching either
// way wins.
Ref<Button> ScreenModel::FindVisibleButton(const Scene& scene, std::string_view name) {
  std::string wanted = Normalized(name);
  for (auto& ref : VisibleButtons(scene)) {
    Button* b = ref.get();
    if (Normalized(LabelOf(*b)) == wanted || Normalized(b->gameObject().name()) == wanted)
      return ref;
  }
  return {};
}

}  // namespace engine::ui
