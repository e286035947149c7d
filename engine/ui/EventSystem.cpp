/*
 * Turns the frame's pointer snapshot into down, move and up calls and sends the resulting events
 * to live components. PointerDown picks the press, click and drag targets from one raycast, and
 * they stay fixed until PointerUp, whatever lies under the pointer meanwhile. The targets are kept
 * as Refs and checked again at each send, so one that is gone or inactive by then gets nothing.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTree.h"

namespace engine::ui {

namespace {

template <class H>
bool Takes(const SceneObject& o) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component& c = o.component(i);
    if (c.isActiveAndEnabled() && !c.isBeingDestroyed() && dynamic_cast<H*>(&c) != nullptr)
      return true;
  }
  return false;
}

// The nearest object from `from` upwards with a live component taking H.
template <class H>
SceneObject* HandlerOf(SceneObject* from) {
  for (SceneObject* o = from; o != nullptr; o = o->parent())
    if (Takes<H>(*o)) return o;
  return nullptr;
}

// Gives the event to every live component of `target` taking it.
template <class H, class Call>
void Send(const Ref<SceneObject>& target, Call call) {
  SceneObject* o = target.get();
  if (o == nullptr || !o->activeInHierarchy()) return;
  o->ForEachLiveComponent<H>(call);
}

}  // namespace

void EventSystem::Update() {
  const Input& input = engine().input();
  Vec2 p = input.pointerPosition();
  bool down = input.pointerDown();
  // At most one branch runs per frame: a change of the held state wins over movement, which
  // PointerDown and PointerUp take in through the point they are given.
  if (down && !held_) {
    PointerDown(p);
  } else if (!down && held_) {
    PointerUp(p);
  } else if (!(p == position_)) {
    PointerMove(p);
  }
}

Ref<SceneObject> EventSystem::Raycast(Vec2 screenPoint) const {
  const Device& device = engine().device();
  auto objects = UiTree::VisibleObjects(scene());
  // Walked backwards, because the object drawn last lies on top and has to be tested first.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    SceneObject& o = **it;
    bool target = false;
    for (Graphic* g : o.GetComponents<Graphic>())
      if (g->raycastTarget && g->isActiveAndEnabled()) target = true;
    if (!target) continue;
    auto rect = RectTransform::ScreenRect(o, device);
    // An object without a rectangle, or one that misses the point, lets the search go on to what
    // is drawn below it.
    if (rect && rect->Contains(screenPoint)) return Ref<SceneObject>(o);
  }
  return {};
}

bool EventSystem::IsPointerOverGameObject() const {
  // Until the pointer has been seen, position_ is only its initial value and must not count as
  // being over anything.
  return known_ && static_cast<bool>(Raycast(position_));
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const Input& input = engine().input();
  if (pointerId == kMousePointerId) return static_cast<bool>(Raycast(input.pointerPosition()));
  const Touch* touch = input.FindTouch(pointerId);
  return touch != nullptr && static_cast<bool>(Raycast(touch->position));
}

EventSystem* EventSystem::current(const Scene& scene) {
  for (size_t i = 0; i < scene.rootCount(); ++i)
    for (EventSystem* e : scene.root(i).GetComponentsInChildren<EventSystem>())
      if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

void EventSystem::PointerDown(Vec2 screenPoint) {
  // A second down without an up first ends the earlier press at its last position, so that its
  // targets still get their closing events.
  if (held_) PointerUp(position_);
  known_ = true;
  held_ = true;
  dragging_ = false;
  position_ = pressPosition_ = screenPoint;
  PointerEventData event{screenPoint, screenPoint, {0, 0}};
  SceneObject* hit = Raycast(screenPoint).get();
  click_ = Ref<SceneObject>(HandlerOf<PointerClickHandler>(hit));
  drag_ = Ref<SceneObject>(HandlerOf<DragHandler>(hit));
  SceneObject* down = HandlerOf<PointerDownHandler>(hit);
  // With no down handler from the hit upwards, the click handler's object stands in, so its
  // components can still receive the up.
  press_ = Ref<SceneObject>(down != nullptr ? down : click_.get());
  Send<PointerDownHandler>(press_, [&](PointerDownHandler& h) { h.OnPointerDown(event); });
}

void EventSystem::PointerMove(Vec2 screenPoint) {
  known_ = true;
  // The delta needs the previous position, so the event is built before position_ is overwritten.
  PointerEventData event{
      screenPoint, pressPosition_, {screenPoint.x - position_.x, screenPoint.y - position_.y}};
  position_ = screenPoint;
  if (!held_ || !drag_) return;
  if (!dragging_) {
    float dx = screenPoint.x - pressPosition_.x, dy = screenPoint.y - pressPosition_.y;
    // Measured from the press point, not the last move, so slow movement adds up. With a threshold
    // of 10, a press at (100, 100) moved to (106, 107) is about 9.2 away and sends nothing; at
    // (106, 108) it is exactly 10 and the drag begins, with OnBeginDrag and OnDrag both sent from
    // this one move.
    if (std::sqrt(dx * dx + dy * dy) < dragThreshold) return;
    dragging_ = true;
    event.dragging = true;
    Send<BeginDragHandler>(drag_, [&](BeginDragHandler& h) { h.OnBeginDrag(event); });
  }
  event.dragging = true;
  Send<DragHandler>(drag_, [&](DragHandler& h) { h.OnDrag(event); });
}

void EventSystem::PointerUp(Vec2 screenPoint) {
  if (!held_) return;
  // A release at a new point counts as a move first, so it can still begin a drag and thereby
  // cancel the click.
  if (!(screenPoint == position_)) PointerMove(screenPoint);
  // Cleared before any handler runs, so a handler that calls PointerUp returns at once instead of
  // sending these events again.
  held_ = false;
  PointerEventData event{screenPoint, pressPosition_, {0, 0}, dragging_};
  Ref<SceneObject> press = std::move(press_), click = std::move(click_), drag = std::move(drag_);
  Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
  // Dragging a list by a button inside it makes drag and click differ, which drops the click; an
  // object that handles both keeps its click.
  bool dragStolen = dragging_ && !(drag == click);
  SceneObject* released = HandlerOf<PointerClickHandler>(Raycast(screenPoint).get());
  if (click && released == click.get() && !dragStolen)
    Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
  if (dragging_) Send<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(event); });
  dragging_ = false;
}

}  // namespace engine::ui
