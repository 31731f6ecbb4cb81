/*
 * Sizes root canvases to the screen and answers whether canvas groups let a control take input.
 * UpdateRoot asks the object's CanvasScaler for a scale, then drives the root rect with the screen
 * size divided by it. Canvases join and leave the UI system as they are enabled and disabled,
 * while groups keep their own list from construction to destruction, which GroupsAllowInteraction
 * reads before it walks up the ancestors.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNodeCache.h"
#include "engine/ui/UiSystem.h"

namespace eng {

RectTransform* EnsureRectTransform(GameObject* go) {
  if (!go) return nullptr;
  // An existing RectTransform is returned as it is, so repeated calls, as from Awake and
  // Deserialize, add nothing.
  if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) return rt;
  return go->AddComponent<RectTransform>();
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Disabled canvases above do not count, so switching a parent canvas off can turn a nested one
// into a root.
bool Canvas::isRootCanvas() const {
  for (Transform* t = transform()->parent(); t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

void Canvas::UpdateRoot(Vector2 pixels) {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas()) return;
  auto* scaler = GetComponent<CanvasScaler>();
  float s = scaler && scaler->enabled() ? scaler->ScaleFor(pixels) : 1.0f;
  // Written as !(s > 0) so that NaN falls back to 1 along with zero and negative scales; the
  // division below needs a positive, finite s.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  scaleFactor_ = s;
  rt->DriveAsCanvasRoot(pixels / s, s);
  rt->Refresh();
}

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
  if (auto* ui = world().GetService<UiSystem>()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (auto* ui = world().GetService<UiSystem>()) ui->RemoveCanvas(this);
}

void Canvas::Deserialize(const JsonNode& f, LoadContext&) {
  EnsureRectTransform(gameObject());
  sortingOrder = f.GetInt("sortingOrder", sortingOrder);
}

float CanvasScaler::ScaleFor(Vector2 px) const {
  if (mode == Mode::ConstantPixelSize) return constantScale;
  // Keeps zero and negative sizes away from the divisions and log2 below.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || px.x <= 0 || px.y <= 0) return 1;
  float lw = std::log2(px.x / referenceResolution.x);
  float lh = std::log2(px.y / referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  // Blends the exponents, not the ratios: 3840x1080 against 1920x1080 gives lw = 1 and lh = 0, so
  // a match of 0.5 yields 2^0.5, about 1.41 pixels per unit.
  return std::exp2(lw + (lh - lw) * m);
}

void CanvasScaler::Deserialize(const JsonNode& f, LoadContext&) {
  std::string m = f.GetString("mode", "ScaleWithScreenSize");
  if (m == "ScaleWithScreenSize") mode = Mode::ScaleWithScreenSize;
  else if (m == "ConstantPixelSize") mode = Mode::ConstantPixelSize;
  else f["mode"].Fail("\"ScaleWithScreenSize\" or \"ConstantPixelSize\"");
  referenceResolution = f.GetVector2("referenceResolution", referenceResolution);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) f["referenceResolution"].Fail("a positive [width, height]");
  SetMatchWidthOrHeight(f.GetFloat("match", matchWidthOrHeight));
  constantScale = f.GetFloat("scaleFactor", constantScale);
}

void CanvasGroup::Deserialize(const JsonNode& f, LoadContext&) {
  alpha = Mathf::Clamp01(f.GetFloat("alpha", alpha));
  interactable = f.GetBool("interactable", interactable);
  blocksRaycasts = f.GetBool("blocksRaycasts", blocksRaycasts);
}

namespace {
// The groups that exist (the game is single-threaded, as the UI's node cache).
std::vector<CanvasGroup*>& LiveGroups() {
  static std::vector<CanvasGroup*> groups;
  return groups;
}
}  // namespace

CanvasGroup::CanvasGroup() { LiveGroups().push_back(this); }
CanvasGroup::~CanvasGroup() {
  auto& groups = LiveGroups();
  auto it = std::find(groups.begin(), groups.end(), this);
  // Fills the gap with the last entry instead of shifting the rest; the order may change because
  // the list is only searched for a locking group.
  if (it != groups.end()) *it = groups.back(), groups.pop_back();
}

bool GroupsAllowInteraction(const GameObject* go) {
  // Only a group that is on and not interactable can say no; with none such anywhere
  // (most frames), every control may take input.
  bool anyLocks = false;
  for (const CanvasGroup* g : LiveGroups())
    if (!g->interactable && g->isActiveAndEnabled()) {
      anyLocks = true;
      break;
    }
  if (!anyLocks) return true;
  UiNodeCache& cache = UiNodeCache::Shared();
  // A null object has no ancestors to object, so it gets true.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    CanvasGroup* g = cache.Get(t->gameObject()).group;
    if (g && g->isActiveAndEnabled() && !g->interactable) return false;
  }
  return true;
}

}  // namespace eng
