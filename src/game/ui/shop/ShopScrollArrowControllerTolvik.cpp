/*
 * Sets a grid's two arrows from the scroll position and from whether the content overflows the
 * viewport. Start subscribes UpdatePos to the scroll view and launches FirstLayout, which sets the
 * arrows a frame later for a list at its top. OnEnable repeats only that last step.
 */
#include "game/ui/shop/ShopScrollArrowControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {
void Show(eng::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void ShopScrollArrowControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  if (f.Has("upArrow")) upArrow = ctx.ResolveObject(f["upArrow"]);
  if (f.Has("downArrow")) downArrow = ctx.ResolveObject(f["downArrow"]);
  if (f.Has("scrollRect")) scrollRect = ctx.ResolveComponent<eng::ScrollRect>(f["scrollRect"]);
}

void ShopScrollArrowControllerTolvik::Start() {
  if (scrollRect) {
    if (!content) content = scrollRect->content();
    if (!scrollRectTrans) scrollRectTrans = scrollRect->viewport();
    scrollRect->onValueChanged.AddListener([this](eng::Vector2 pos) { UpdatePos(pos.y); });
  }
  started_ = true;
  StartCoroutine(FirstLayout());
}

// Until Start has run, the content and viewport may not be known yet, so the first look is left to
// Start.
void ShopScrollArrowControllerTolvik::OnEnable() {
  // A grid shown again may hold another list: look again once it is laid out.
  if (started_) StartCoroutine(FirstLayout());
}

eng::Routine ShopScrollArrowControllerTolvik::FirstLayout() {
  co_await eng::WaitForFrame();
  Show(upArrow, false);
  Show(downArrow, ContentOverflows());
}

bool ShopScrollArrowControllerTolvik::ContentOverflows() const {
  if (!content || !scrollRectTrans) return false;
  // In a view of 500 units, content of 510 still fits and content of 511 overflows.
  return content->rect().height - scrollRectTrans->rect().height > kFitSlack;
}

// For a list that overflows, 0.9 shows only the down arrow, 0.5 shows both and 0.1 only the up
// arrow.
void ShopScrollArrowControllerTolvik::UpdatePos(float y) {
  if (!ContentOverflows()) {
    Show(upArrow, false);
    Show(downArrow, false);
  } else if (y >= 0.8f) {
    Show(upArrow, false);
    Show(downArrow, true);
  } else {
    Show(upArrow, true);
    Show(downArrow, y > 0.2f);
  }
}
