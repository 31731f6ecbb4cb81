/*
 * Records the authored landscape layout in Awake, then compares the screen's sides every frame and
 * rewrites scale, grid columns, position and size when the orientation differs from the one
 * applied last.
 */
#include "game/ui/widgets/OrientationLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Platform.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

void OrientationLayout::Deserialize(const eng::JsonNode& f, eng::LoadContext&) {
  portraitScale = f.GetFloat("portraitScale", portraitScale);
  // Left empty when the template has no such field, and Apply then keeps the landscape value in
  // portrait too.
  if (f.Has("portraitPosition")) portraitPosition = f["portraitPosition"].AsVector2();
  if (f.Has("portraitSize")) portraitSize = f["portraitSize"].AsVector2();
  portraitColumns = f.GetInt("portraitColumns", portraitColumns);
}

void OrientationLayout::Awake() {
  // The authored values have to be read before the first Apply, which overwrites them on the
  // object.
  landscapeScale_ = transform()->localScale();
  if (auto* rect = dynamic_cast<eng::RectTransform*>(transform())) {
    landscapePosition_ = rect->anchoredPosition();
    landscapeSize_ = rect->sizeDelta();
  }
  if (auto* grid = GetComponent<eng::GridLayoutGroup>()) landscapeColumns_ = grid->constraintCount;
  LateUpdate();
}

void OrientationLayout::LateUpdate() {
  eng::Vector2 screen = world().platform().ScreenSize();
  // A square screen counts as landscape.
  bool portrait = screen.y > screen.x;
  // applied_ starts empty, which equals neither true nor false, so the first check applies a
  // layout whatever the screen is.
  if (applied_ != portrait) Apply(portrait);
}

void OrientationLayout::Apply(bool portrait) {
  applied_ = portrait;
  // Worked out from the stored scale and not the current one, so repeated rotations do not
  // multiply up: 0.8 stays 0.8 and does not become 0.64.
  transform()->SetLocalScale(portrait ? landscapeScale_ * portraitScale : landscapeScale_);
  if (auto* grid = GetComponent<eng::GridLayoutGroup>(); grid && portraitColumns > 0)
    grid->constraintCount = portrait ? portraitColumns : landscapeColumns_;
  if (auto* rect = dynamic_cast<eng::RectTransform*>(transform())) {
    rect->SetAnchoredPosition(portrait && portraitPosition ? *portraitPosition : landscapePosition_);
    // Setting the size also has the layout redone with the new column count.
    rect->SetSizeDelta(portrait && portraitSize ? *portraitSize : landscapeSize_);
  }
}
