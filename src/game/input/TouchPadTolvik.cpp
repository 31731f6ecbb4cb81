/*
 * Implements a move pad that appears under the finger and publishes a direction. OnBeginTouch
 * stores the start point in prePos, and OnDrag and OnStationary measure from it until the touch
 * ends. Start must have set maxRadius before a drag can move the knob off its centre.
 */
#include "game/input/TouchPadTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/RectTransform.h"

namespace {
eng::RectTransform* RequireRect(const eng::JsonNode& f, const char* key, eng::LoadContext& ctx) {
  if (!f.Has(key)) f[key].Fail("the path of a UI object");
  auto* r = dynamic_cast<eng::RectTransform*>(ctx.ResolveObject(f[key])->transform());
  if (!r) f[key].Fail("the path of a UI object (one with a RectTransform)");
  return r;
}
}  // namespace

void TouchPadTolvik::Start() {
  if (pad) maxRadius = pad->size().x * 0.5f;
  ShowPad(false);
}

void TouchPadTolvik::ShowPad(bool on) {
  if (pad) pad->gameObject()->SetActive(on);
  if (thumb) thumb->gameObject()->SetActive(on);
  if (rest) rest->gameObject()->SetActive(!on);
}

eng::Vector2 TouchPadTolvik::Direction(eng::Vector2 d) {
  float m = d.magnitude();
  // The dead length also avoids dividing by zero when the finger is still at its start point.
  return m <= DeadLength ? eng::Vector2{} : d / m;
}

void TouchPadTolvik::PlaceAt(eng::RectTransform* child, eng::Vector2 p) const {
  if (!child || !rect) return;
  auto* parent = dynamic_cast<eng::RectTransform*>(child->parent());
  if (!parent) return;
  eng::Vector2 local = p;
  if (parent != rect) {  // through the screen into the parent's space
    eng::Vector3 s = rect->TransformPoint({p.x, p.y, 0});
    if (!parent->ScreenPointToLocalPoint({s.x, s.y}, &local)) return;
  }
  // pivot position = parent min + parent size × anchor point + anchored position
  eng::Rect r = parent->rect();
  // For stretched anchors the pivot picks the reference point between them. With a parent rect
  // from x -100, width 200 and anchor 0.5, local 30 gives 30 + 100 - 100 = 30; with anchor 0 it
  // gives 130.
  eng::Vector2 amin = child->anchorMin(), amax = child->anchorMax(), pv = child->pivot();
  eng::Vector2 anchor{amin.x + (amax.x - amin.x) * pv.x, amin.y + (amax.y - amin.y) * pv.y};
  child->SetAnchoredPosition({local.x - r.x - r.width * anchor.x, local.y - r.y - r.height * anchor.y});
}

void TouchPadTolvik::OnBeginTouch(eng::Vector2 pos) {
  eng::Vector2 p = LocalPoint(pos);
  PlaceAt(pad, p);
  PlaceAt(thumb, p);
  ShowPad(true);
  prePos = p;
  Output({});
}

void TouchPadTolvik::OnDrag(eng::Vector2 pos) {
  eng::Vector2 p = LocalPoint(pos);
  eng::Vector2 d = p - prePos;
  float m = d.magnitude();
  // With radius 100, a drag of (300, 400) has length 500 and puts the knob at (60, 80) from the
  // start.
  PlaceAt(thumb, m > maxRadius ? prePos + d / m * maxRadius : p);
  Output(Direction(d));
}

// A finger held still keeps publishing its direction, where the camera drag area would publish
// zero.
void TouchPadTolvik::OnStationary(eng::Vector2 pos) { Output(Direction(LocalPoint(pos) - prePos)); }

void TouchPadTolvik::OnEndTouch() {
  ShowPad(false);
  Output({});
}

void TouchPadTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseInputTolvik::Deserialize(f, ctx);
  pad = RequireRect(f, "pad", ctx);
  thumb = RequireRect(f, "thumb", ctx);
  if (f.Has("rest")) rest = RequireRect(f, "rest", ctx);
}
