/*
 * Gives the touch areas their rectangle, the hit test against it and the conversion from screen to
 * local points.
 */
#include "game/input/BaseInputTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/RectTransform.h"

void BaseInputTolvik::Awake() {
  // A rect that is already set is kept; without a RectTransform it stays null and CheckTouchRect
  // rejects every point.
  if (!rect) rect = dynamic_cast<eng::RectTransform*>(transform());
}

bool BaseInputTolvik::CheckTouchRect(eng::Vector2 pos) const { return rect && rect->ContainsScreenPoint(pos); }

eng::Vector2 BaseInputTolvik::LocalPoint(eng::Vector2 screen) const {
  eng::Vector2 local;
  if (!rect || !rect->ScreenPointToLocalPoint(screen, &local)) return {};
  return local;
}

void BaseInputTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (!f.Has("rect")) return;
  rect = dynamic_cast<eng::RectTransform*>(ctx.ResolveObject(f["rect"])->transform());
  if (!rect) f["rect"].Fail("the path of a UI object (one with a RectTransform)");
}
