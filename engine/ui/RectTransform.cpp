/*
 * Turns the anchors, offsets, pivots and scales of a chain of rect objects into screen rectangles,
 * and solves them backwards when an element is moved or reparented. The queries rebuild the chain
 * with Frames, from the screen-covering top object down, and read the last frame. Nothing is
 * cached, so a result holds only until a placement in the chain or the screen size changes. Frames
 * carry no rotation. CanvasStep works apart from them and gives the top object's own placement.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {

// How an element's local space maps to the screen: screen = origin + local * scale,
// with `rect` its own rectangle in that local space.
struct Frame {
  Rect rect;
  Vec2 origin{0, 0};
  Vec2 scale{1, 1};
};

Rect ScreenArea(const Device& device) {
  return {0, 0, static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

bool HasRect(const SceneObject* o) { return o != nullptr && o->transform().rect.has_value(); }

// The element's rectangle within a parent rectangle, before its own scale.
Rect Place(const RectPlacement& r, const Rect& parent) {
  // With a parent from 0 to 800, both anchors at 0.5 and offsets -50 and 50 give 350 to 450.
  // Anchors 0 and 1 with offsets 10 and -10 stretch with the parent instead, from 10 to 790.
  float minX = parent.x + r.anchorMin.x * parent.width + r.offsetMin.x;
  float minY = parent.y + r.anchorMin.y * parent.height + r.offsetMin.y;
  float maxX = parent.x + r.anchorMax.x * parent.width + r.offsetMax.x;
  float maxY = parent.y + r.anchorMax.y * parent.height + r.offsetMax.y;
  return {minX, minY, maxX - minX, maxY - minY};
}

Vec2 PivotPoint(const Rect& rect, Vec2 pivot) {
  return {rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
}

// Frame of a child whose rectangle `local` sits in `parent`'s local space.
Frame ChildFrame(const Frame& parent, const Rect& local, Vec2 pivot, const Vec3& scale) {
  // The pivot must land on the same screen point whatever the child's scale. Under an unscaled
  // parent at origin 0, a pivot at 100 and a scale of 2 give an origin of 100 - 200 = -100, and
  // local 100 still maps to -100 + 200 = 100.
  Vec2 p = PivotPoint(local, pivot);
  Frame f;
  f.rect = local;
  f.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
  // parent.origin + parent.scale * (p + (x - p) * scale)
  f.origin = {parent.origin.x + parent.scale.x * p.x - f.scale.x * p.x,
              parent.origin.y + parent.scale.y * p.y - f.scale.y * p.y};
  return f;
}

// The frames of the rect chain ending at `object`, top (the canvas) first; empty when
// the object has no rect.
std::vector<Frame> Frames(const SceneObject& object, const Device& device) {
  std::vector<const SceneObject*> chain;
  // The walk stops at the first ancestor without a rect; the object below it counts as the top.
  for (const SceneObject* o = &object; HasRect(o); o = o->parent()) chain.push_back(o);
  std::vector<Frame> frames;
  if (chain.empty()) return frames;
  std::reverse(chain.begin(), chain.end());
  // The top's own anchors, offsets and scale are left out, hence the loop from 1.
  frames.push_back(Frame{ScreenArea(device)});
  for (size_t i = 1; i < chain.size(); ++i) {
    const Transform& t = chain[i]->transform();
    frames.push_back(
        ChildFrame(frames.back(), Place(*t.rect, frames.back().rect), t.rect->pivot, t.localScale));
  }
  return frames;
}

// A negative scale swaps the edges, so they are sorted to keep width and height from going
// negative.
Rect ToScreen(const Frame& f) {
  float x0 = f.origin.x + f.rect.x * f.scale.x;
  float x1 = f.origin.x + (f.rect.x + f.rect.width) * f.scale.x;
  float y0 = f.origin.y + f.rect.y * f.scale.y;
  float y1 = f.origin.y + (f.rect.y + f.rect.height) * f.scale.y;
  return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

}  // namespace

std::optional<Rect> RectTransform::ScreenRect(const SceneObject& object, const Device& device) {
  auto frames = Frames(object, device);
  if (frames.empty()) return std::nullopt;
  return ToScreen(frames.back());
}

std::optional<Rect> RectTransform::LocalRect(const SceneObject& object, const Device& device) {
  auto frames = Frames(object, device);
  if (frames.empty()) return std::nullopt;
  return frames.back().rect;
}

std::optional<Vec2> RectTransform::ScreenToLocal(const SceneObject& object, const Device& device,
                                                 Vec2 screenPoint) {
  auto frames = Frames(object, device);
  if (frames.empty()) return std::nullopt;
  const Frame& f = frames.back();
  // A zero scale collapses an axis to one point, which has no inverse.
  if (f.scale.x == 0 || f.scale.y == 0) return std::nullopt;
  return Vec2{(screenPoint.x - f.origin.x) / f.scale.x, (screenPoint.y - f.origin.y) / f.scale.y};
}

Vec3 RectTransform::LocalPosition(const SceneObject& object, const Device& device) {
  const Transform& t = object.transform();
  auto frames = Frames(object, device);
  // Without a rect, or without a parent that has one, there is no layout to measure and the
  // transform answers.
  if (frames.size() < 2) return t.localPosition;
  const SceneObject& parent = *object.parent();
  // Both pivots are in the parent's local space, since Place leaves the child's rectangle in its
  // parent's coordinates.
  Vec2 own = PivotPoint(frames.back().rect, t.rect->pivot);
  Vec2 base = PivotPoint(frames[frames.size() - 2].rect, parent.transform().rect->pivot);
  return {own.x - base.x, own.y - base.y, t.localPosition.z};
}

void RectTransform::SetLocalPosition(SceneObject& object, const Device& device, Vec3 position) {
  // The rect has to exist before the position is measured, or LocalPosition would answer from the
  // transform instead of the layout.
  RectPlacement& r = EnsureRect(object);
  Vec3 now = LocalPosition(object, device);
  Vec2 delta{position.x - now.x, position.y - now.y};
  if (!HasRect(object.parent())) delta = {0, 0};  // the canvas covers the screen
  r.offsetMin = {r.offsetMin.x + delta.x, r.offsetMin.y + delta.y};
  r.offsetMax = {r.offsetMax.x + delta.x, r.offsetMax.y + delta.y};
  // LocalPosition reads z back from here, and for a top object x and y too.
  object.transform().localPosition = position;
}

void RectTransform::SetParent(SceneObject& object, SceneObject* parent, const Device& device,
                              bool worldPositionStays) {
  if (!HasRect(&object)) {
    object.SetParent(parent, worldPositionStays);
    return;
  }
  // Taken before the reparenting, which changes the chain the frames come from.
  auto before = Frames(object, device);
  Matrix4x4 rotation = object.WorldRotation();
  object.SetParent(parent, false);
  if (object.parent() != parent) return;  // refused (a cycle)
  // Under a parent without a rect the object becomes a top one and covers the screen, so there is
  // no rectangle to keep.
  if (!worldPositionStays || !HasRect(parent)) return;

  Transform& t = object.transform();
  // The transpose of a rotation is its inverse, so this takes the new parent's turn out of the old
  // world rotation. Angles that already give the result stay as written, since different Euler
  // angles can describe one rotation.
  Matrix4x4 local = parent->WorldRotation().Transpose() * rotation;
  if (!(local == Matrix4x4::Rotate(t.localEulerAngles)))
    t.localEulerAngles = local.RotationEulerAngles();
  RectPlacement& r = *t.rect;
  auto parentFrames = Frames(*parent, device);
  const Frame& p = parentFrames.back();
  // Same world scale, so the rectangle keeps its local size.
  const Frame& old = before.back();
  // An old total scale of 2 under a parent scaled 0.5 needs a local scale of 4.
  t.localScale.x = SafeDivide(old.scale.x, p.scale.x);
  t.localScale.y = SafeDivide(old.scale.y, p.scale.y);
  Vec2 size{old.rect.width, old.rect.height};

  // The same pivot on screen, expressed in the new parent's local space.
  Vec2 oldPivot = PivotPoint(old.rect, r.pivot);
  Vec2 screenPivot{old.origin.x + oldPivot.x * old.scale.x,
                   old.origin.y + oldPivot.y * old.scale.y};
  Vec2 pivot{SafeDivide(screenPivot.x - p.origin.x, p.scale.x),
             SafeDivide(screenPivot.y - p.origin.y, p.scale.y)};
  Rect wanted{pivot.x - r.pivot.x * size.x, pivot.y - r.pivot.y * size.y, size.x, size.y};
  // With zero offsets Place returns the bare anchor region, and the offsets are the distances from
  // its corners to the wanted ones: a span of 250 to 350 with both anchors at 400 gives -150 and
  // -50.
  Rect anchors = Place(RectPlacement{r.anchorMin, r.anchorMax, {0, 0}, {0, 0}, r.pivot}, p.rect);
  r.offsetMin = {wanted.x - anchors.x, wanted.y - anchors.y};
  r.offsetMax = {wanted.x + wanted.width - (anchors.x + anchors.width),
                 wanted.y + wanted.height - (anchors.y + anchors.height)};
}

PlacementStep RectTransform::CanvasStep(const SceneObject& top, const Device& device) {
  Rect screen = ScreenArea(device);
  Vec2 pivot = top.transform().rect ? top.transform().rect->pivot : Vec2{0.5f, 0.5f};
  Vec3 pivotPixel{pivot.x * screen.width, pivot.y * screen.height, 0};
  auto* canvas = top.GetComponent<Canvas>();
  Camera* camera = canvas != nullptr && canvas->renderMode == RenderMode::ScreenSpaceCamera
                       ? canvas->worldCamera.get()
                       : nullptr;
  // A camera under its own canvas would place itself; such a canvas stays on the screen.
  if (camera == nullptr || camera->gameObject().IsChildOf(top)) return {pivotPixel, {}, {1, 1, 1}};
  float d = canvas->planeDistance;
  float s = camera->UnitsPerPixelAt(d);
  // Pixels from the screen centre become world units at the plane's distance, then turn with the
  // camera. On an 800 by 600 screen a pivot of (0, 0) gives (-400 s, -300 s, d).
  Vec3 fromCentre{(pivotPixel.x - screen.width / 2) * s, (pivotPixel.y - screen.height / 2) * s, d};
  Matrix4x4 rotation = camera->gameObject().WorldRotation();
  return {camera->gameObject().WorldPosition() + rotation.MultiplyVector(fromCentre),
          rotation,
          {s, s, s}};
}

RectPlacement& RectTransform::EnsureRect(SceneObject& object) {
  auto& rect = object.transform().rect;
  if (!rect) rect.emplace();
  return *rect;
}

}  // namespace engine::ui
