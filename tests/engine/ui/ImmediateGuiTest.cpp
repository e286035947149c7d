/*
 * Runs one pass over several drawers that misbehave in different ways and checks which labels come
 * out. The drawers remove one another, throw, and try to start a nested pass, while a log sink
 * collects the failure messages.
 */
#include "engine/ui/ImmediateGui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

using engine::ui::GuiLabel;
using engine::ui::ImmediateGui;

std::vector<std::string> Texts(const std::vector<GuiLabel>& labels) {
  std::vector<std::string> out;
  for (const GuiLabel& l : labels) out.push_back(l.text);
  return out;
}

TEST(ImmediateGuiTest, PassCallsDrawersInOrderAndSurvivesTheirFailures) {
  engine::Log log;
  std::vector<std::string> failures;
  log.AddSink([&](const engine::LogEntry& e) { failures.push_back(e.message); });
  ImmediateGui gui(log);
  int third = 0;
  gui.AddDrawer([&](ImmediateGui& g) {
    g.Label({1, 2, 3, 4}, "first");
    // third is captured by reference: it is still 0 here and gets its id below, before the pass
    // runs.
    gui.RemoveDrawer(third);  // removed while the pass runs: skipped
  });
  gui.AddDrawer([](ImmediateGui&) { throw std::runtime_error("broken"); });
  third = gui.AddDrawer([](ImmediateGui& g) { g.Label({}, "third"); });
  gui.AddDrawer([](ImmediateGui& g) {
    g.Label({}, "fourth");
    EXPECT_TRUE(g.RunPass().empty());  // no pass inside a pass
  });
  EXPECT_EQ(Texts(gui.RunPass()), (std::vector<std::string>{"first", "fourth"}));
  EXPECT_EQ(gui.lastPass().front(), (GuiLabel{{1, 2, 3, 4}, "first"}));
  EXPECT_EQ(failures, std::vector<std::string>{"immediate-mode drawer failed: broken"});
  gui.Label({}, "outside a pass");  // drawn nowhere
  // Still "first" and "fourth": the label from outside did not slip into the next pass.
  EXPECT_EQ(Texts(gui.RunPass()).size(), 2u);
  // An empty callable is refused with id 0.
  EXPECT_EQ(gui.AddDrawer({}), 0);
}

}  // namespace
