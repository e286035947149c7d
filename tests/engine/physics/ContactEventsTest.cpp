/*
 * Injects collision and trigger contacts between colliders and checks who hears them, when and in
 * what order. Contacts wait in a queue until a fixed step, which calls the handlers on both
 * objects. The recorders append to one log owned by the test, so the order across objects can be
 * compared. One test makes a handler throw to show that the other side is still called.
 */
#include "engine/physics/ContactEvents.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/fixtures/FrameHarness.h"

namespace {

using engine::ContactPhase;

struct Recorder : engine::Component,
                  engine::CollisionHandler,
                  engine::TriggerHandler,
                  engine::Collision2DHandler,
                  engine::Trigger2DHandler {
  // Must be set before a contact is delivered, as Note writes through it.
  std::vector<std::string>* log = nullptr;
  bool fail = false;
  void Note(const std::string& what) {
    log->push_back(gameObject().name() + " " + what);
    // Thrown after the entry is logged, so a failing handler still leaves its trace in the log.
    if (fail) throw std::runtime_error("handler failed");
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    Note("enter " + c.gameObject->name());
  }
  void OnCollisionExit(const engine::Collision& c) override {
    Note("exit " + c.collider->gameObject().name());
  }
  void OnTriggerEnter(engine::Collider& other) override {
    Note("trigger " + other.gameObject().name());
  }
  void OnTriggerExit(engine::Collider& other) override {
    Note("untrigger " + other.gameObject().name());
  }
  // The gameObject of the contact is the other object, while otherCollider belongs to the
  // receiver, as in "A enter2d B own A".
  void OnCollisionEnter2D(const engine::Collision2D& c) override {
    Note("enter2d " + c.gameObject->name() + " own " + c.otherCollider->gameObject().name());
  }
  void OnTriggerExit2D(engine::Collider2D& other) override {
    Note("untrigger2d " + other.gameObject().name());
  }
};

TEST(ContactEventsTest, DeliveredToBothSidesAtTheNextFixedStepInOrder) {
  fixtures::FrameHarness h;
  std::vector<std::string> log;
  // Gives each object a 3D and a 2D box, so that the same pair can take part in all four kinds of
  // contact.
  auto make = [&](const char* name) -> engine::SceneObject& {
    auto& o = h.scene().CreateObject(name);
    o.AddComponent<engine::BoxCollider>();
    o.AddComponent<engine::BoxCollider2D>();
    o.AddComponent<Recorder>().log = &log;
    return o;
  };
  auto& a = make("A");
  auto& b = make("B");
  auto& gone = make("Gone");
  auto& contacts = h.engine().contacts();
  auto* ca = a.GetComponent<engine::BoxCollider>();
  auto* cb = b.GetComponent<engine::BoxCollider>();
  contacts.InjectCollision(ContactPhase::Enter, *ca, *cb);
  contacts.InjectTrigger(ContactPhase::Enter, *ca, *cb);
  contacts.InjectCollision2D(ContactPhase::Enter, *a.GetComponent<engine::BoxCollider2D>(),
                             *b.GetComponent<engine::BoxCollider2D>());
  contacts.InjectTrigger2D(ContactPhase::Exit, *a.GetComponent<engine::BoxCollider2D>(),
                           *b.GetComponent<engine::BoxCollider2D>());
  contacts.InjectCollision(ContactPhase::Exit, *ca, *gone.GetComponent<engine::BoxCollider>());
  contacts.InjectTrigger(ContactPhase::Exit, *cb, *ca);
  h.scene().DestroyImmediate(gone);  // before delivery: its contact goes nowhere
  EXPECT_TRUE(log.empty());
  // The contact with the destroyed object still counts here; it is dropped at delivery, not when
  // the object goes.
  EXPECT_EQ(contacts.pending(), 6u);

  h.Step(1, 0.0125);  // the first frame has no time
  h.Step(1, 0.0125);  // part of a fixed step
  EXPECT_TRUE(log.empty());
  // Brings the time passed from 0.0125 to 0.025 seconds, enough for a fixed step, and only now are
  // the contacts delivered.
  h.Step(1, 0.0125);
  // Five contacts give two entries each, in the order of injection, with the object of the first
  // collider heard first. The last trigger was injected as (cb, ca), so B comes before A there.
  EXPECT_EQ(log,
            (std::vector<std::string>{"A enter B", "B enter A", "A trigger B", "B trigger A",
                                      "A enter2d B own A", "B enter2d A own B", "A untrigger2d B",
                                      "B untrigger2d A", "B untrigger A", "A untrigger B"}));
  EXPECT_EQ(contacts.pending(), 0u);
}

TEST(ContactEventsTest, AFailingHandlerIsLoggedAndTheOtherSideStillHearsIt) {
  fixtures::FrameHarness h;
  std::vector<std::string> log;
  auto& a = h.scene().CreateObject("A");
  auto& ca = a.AddComponent<engine::SphereCollider>();
  a.AddComponent<Recorder>().log = &log;
  a.GetComponent<Recorder>()->fail = true;
  auto& b = h.scene().CreateObject("B");
  auto& cb = b.AddComponent<engine::SphereCollider>();
  b.AddComponent<Recorder>().log = &log;
  h.engine().contacts().InjectCollision(ContactPhase::Enter, ca, cb);
  // The first frame carries no time, so it takes the second to run a fixed step.
  h.Step(2);
  EXPECT_EQ(log, (std::vector<std::string>{"A enter B", "B enter A"}));
  // The exception stops at the delivery loop and becomes one log line that names the object whose
  // handler threw.
  EXPECT_EQ(h.logs().Count("a collision handler on 'A' failed: handler failed"), 1);
}

}  // namespace
