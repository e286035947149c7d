/*
 * Checks at compile time that View is both a Manager and an IView, and at run time that a message
 * leaves no log entry and destroying the object empties the scene.
 */
#include "core/View.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "tests/fixtures/FrameHarness.h"

static_assert(std::is_base_of_v<Manager, Norvane::View>);
static_assert(std::is_base_of_v<Norvane::IView, Norvane::View>);

TEST(ViewTest, LivesOnAnObjectLikeAnyManagerAndIgnoresMessages) {
  fixtures::FrameHarness h;
  auto& object = h.scene().CreateObject("Views");
  Norvane::IView& view = object.AddComponent<Norvane::View>();
  view.OnMessage(engine::Variant("anything"));
  h.scene().Destroy(object);
  h.Step();
  EXPECT_EQ(h.scene().rootCount(), 0u);
  EXPECT_TRUE(h.logs().entries().empty());
}
