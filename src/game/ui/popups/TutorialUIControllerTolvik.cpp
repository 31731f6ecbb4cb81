#include "game/ui/popups/TutorialUIControllerTolvik.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/api/SoundManager.h"
#include "engine/input/Input.h"
#include "game/characters/player/PlayerActionKeysTolvik.h"
#include "game/characters/player/PlayerControllerTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/popups/PopupParams.h"
#include "game/ui/popups/TutorialHoleControllerTolvik.h"

namespace {

// Searches depth first, in child order, and skips a whole branch as soon as its top object is
// inactive. An object with the right name but no RectTransform does not end the search: its
// children are still tried.
eng::RectTransform* FindActive(eng::Transform* t, const std::string& name) {
  if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
  if (t->gameObject()->name() == name)
    if (auto* rect = dynamic_cast<eng::RectTransform*>(t)) return rect;
  for (eng::Transform* child : t->children())
    if (eng::RectTransform* found = FindActive(child, name)) return found;
  return nullptr;
}

// Equal to within 0.01 on both axes, so 100 and 100.004 match. PlaceHole runs every frame and uses
// this to leave a rectangle untouched when nothing has really moved.
bool Near(eng::Vector2 a, eng::Vector2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

}  // namespace

void TutorialUIControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(f, ctx);
  if (f.Has("tutorialGroup")) {
    eng::JsonNode list = f["tutorialGroup"];
    if (!list.IsArray()) list.Fail("a list of object paths, one per tutorial step");
    // The template's list replaces the earlier one instead of adding to it; a field that is absent
    // leaves its list as it was.
    tutorialGroup.clear();
    for (size_t i = 0; i < list.size(); ++i) tutorialGroup.emplace_back(ctx.ResolveObject(list[i]));
  }
  if (f.Has("holeFocus")) {
    eng::JsonNode list = f["holeFocus"];
    if (!list.IsArray()) list.Fail("a list of control names, one per tutorial step");
    holeFocus.clear();
    for (size_t i = 0; i < list.size(); ++i) holeFocus.push_back(list[i].AsString());
  }
  if (f.Has("standInButton")) {
    eng::JsonNode list = f["standInButton"];
    if (!list.IsArray()) list.Fail("a list of button paths (or null), one per tutorial step");
    standInButton.clear();
    // A null entry is kept as an empty reference, so that the later buttons still line up with
    // their step ids.
    for (size_t i = 0; i < list.size(); ++i)
      standInButton.emplace_back(list[i].IsNull() ? nullptr : ctx.ResolveComponent<eng::Button>(list[i]));
  }
  if (f.Has("standInAction")) {
    eng::JsonNode list = f["standInAction"];
    if (!list.IsArray()) list.Fail("a list of actions (\"transform\", \"attack\" or \"\"), one per tutorial step");
    standInAction.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      std::string a = list[i].AsString();
      // A misspelt action is reported at load, since OnStandInClick would silently do nothing with
      // it.
      if (!a.empty() && a != "transform" && a != "attack") list[i].Fail("\"transform\", \"attack\" or \"\"");
      standInAction.push_back(a);
    }
  }
  holePadding = f.GetFloat("holePadding", holePadding);
}

void TutorialUIControllerTolvik::OnStandInClick(int id) {
  if (!IsOn || id != shown_ || id < 0 || static_cast<size_t>(id) >= standInAction.size()) return;
  auto* player = PlayerControllerTolvik::Ins;
  if (!player) return;
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
  const std::string& action = standInAction[static_cast<size_t>(id)];
  // Nothing here ends the step: that is left to the TurnOffTutorial callback, once the game
  // manager calls it.
  if (action == "transform") player->Transform();
  else if (action == "attack") player->Attack();
}

void TutorialUIControllerTolvik::Start() {
  // The index is captured by value, so each button reports its own step id.
  for (size_t i = 0; i < standInButton.size(); ++i)
    if (eng::Button* b = standInButton[i].get()) b->onClick.AddListener([this, i] { OnStandInClick(static_cast<int>(i)); });
  // One handler only: an assignment replaces whatever was there.
  if (auto* gm = GameManagerTolvik::Ins) {
    // The game manager may keep this callback after the overlay is gone. The weak token does not
    // keep the overlay alive, it only tells the callback whether calling into it is still
    // possible.
    std::weak_ptr<const void> alive = LifetimeToken();
    gm->TurnOffTutorial = [this, alive] {
      if (!alive.expired()) TurnOffTutorial();
    };
  }
}

// IsOn is static and outlives the component, so it has to be reset by hand.
void TutorialUIControllerTolvik::OnDestroy() { IsOn = false; }

void TutorialUIControllerTolvik::Init(const API::UI::UIParams& initParams) {
  BaseUIMenu::Init(initParams);
  // Every card is hidden first, so a second opening cannot show an earlier step's card beside the
  // new one.
  for (auto& entry : tutorialGroup)
    if (eng::GameObject* go = entry.get()) go->SetActive(false);
  // The fallback -1 is no valid step, so a missing parameter ends in the error branch of
  // TurnOnTutorial.
  TurnOnTutorial(popup_params::Int(initParams, 0, -1));
}

void TutorialUIControllerTolvik::TurnOnTutorial(int id) {
  if (id < 0 || id >= static_cast<int>(tutorialGroup.size()) || !tutorialGroup[static_cast<size_t>(id)]) {
    // Freezing the match under an empty overlay would look like a hang.
    world().log().Error("Tutorial: there is no step " + std::to_string(id) + " (the template has " +
                        std::to_string(tutorialGroup.size()) + "); nothing shown");
    // IsOn has not been set for this step yet, and the time scale has not been touched for it
    // either.
    Close();
    return;
  }
  shown_ = id;
  // Forgets the control of an earlier step, so that PlaceHole searches for this step's own.
  focus_ = nullptr;
  tutorialGroup[static_cast<size_t>(id)]->SetActive(true);
  world().time().timeScale = 0;
  IsOn = true;
  // Places the hole at once instead of waiting for the next LateUpdate; shown_ must be set by now,
  // as PlaceHole reads it.
  PlaceHole();
}

void TutorialUIControllerTolvik::TurnOffTutorial() {
  world().time().timeScale = 1;
  world().log().Info(TutorialSteps::AddStepLog);
  // A profile at step 2 is moved to 3. Without a profile nothing is stored, but the overlay still
  // closes.
  if (auto* profile = DynamicDataManagerTolvik::Ins) profile->SetTutorialStep(profile->TutorialStep() + 1);
  Close();
}

void TutorialUIControllerTolvik::Close() {
  // Closed while a step shows (the player left the match): the overlay froze the match, so
  // it lets time run again rather than leave Home and the next map load at time scale 0.
  if (IsOn) world().time().timeScale = 1;
  // Cleared after the test above, so a second Close leaves the time scale alone.
  IsOn = false;
  BaseUIMenu::Close();
}

TutorialHoleControllerTolvik* TutorialUIControllerTolvik::HoleOf(int id) const {
  if (id < 0 || id >= static_cast<int>(tutorialGroup.size())) return nullptr;
  eng::GameObject* go = tutorialGroup[static_cast<size_t>(id)].get();
  return go ? go->GetComponentInChildren<TutorialHoleControllerTolvik>(true) : nullptr;
}

void TutorialUIControllerTolvik::Update() {
  // The desktop keys of the action (E, F ...) press the stand-in as they press the HUD's
  // button when that one is on screen.
  if (!IsOn || shown_ < 0 || static_cast<size_t>(shown_) >= standInButton.size()) return;
  eng::Button* standIn = standInButton[static_cast<size_t>(shown_)].get();
  eng::Input* in = world().GetService<eng::Input>();
  if (!standIn || !standIn->gameObject()->activeInHierarchy() || !in) return;
  const std::string& action = standInAction[static_cast<size_t>(shown_)];
  // An empty action becomes None, which the test below leaves out; otherwise a None from Pressed
  // would count as a press.
  const auto key = action == "transform" ? PlayerActionKeysTolvik::Action::Transform
                   : action == "attack"  ? PlayerActionKeysTolvik::Action::Attack
                                         : PlayerActionKeysTolvik::Action::None;
  if (key != PlayerActionKeysTolvik::Action::None && PlayerActionKeysTolvik::Pressed(*in, DesktopSettingsTolvik::Get(world())) == key) OnStandInClick(shown_);
}

void TutorialUIControllerTolvik::LateUpdate() {
  if (IsOn) PlaceHole();
}

eng::RectTransform* TutorialUIControllerTolvik::FindFocus(const std::string& name) const {
  auto* cm = API::UI::CanvasManager::Ins;
  if (!cm || name.empty()) return nullptr;
  // The Menu layer is searched before the Popup layer, so a name present on both resolves to the
  // Menu one.
  for (API::UI::UILayer layer : {API::UI::UILayer::Menu, API::UI::UILayer::Popup}) {
    size_t i = static_cast<size_t>(layer);
    if (i < cm->UILayerParents.size())
      if (eng::RectTransform* found = FindActive(cm->UILayerParents[i], name)) return found;
  }
  return nullptr;
}

void TutorialUIControllerTolvik::PlaceHole() {
  if (shown_ < 0 || static_cast<size_t>(shown_) >= holeFocus.size()) return;
  TutorialHoleControllerTolvik* hole = HoleOf(shown_);
  eng::RectTransform* holeRect = hole ? hole->rectTransform() : nullptr;
  // The hole is positioned in its parent's space, so without a RectTransform parent it stays where
  // it is.
  auto* parent = holeRect ? dynamic_cast<eng::RectTransform*>(holeRect->parent()) : nullptr;
  if (!parent) return;
  eng::RectTransform* control = focus_.get();
  // The control found earlier is reused while it is active. Once it is hidden or was never found,
  // the layers are searched again on each call, so a control that appears later is picked up.
  if (!control || !control->gameObject()->activeInHierarchy()) {
    control = FindFocus(holeFocus[static_cast<size_t>(shown_)]);
    focus_ = control;
  }
  // The stand-in shows only while the real control is missing, in the hole (where the hole
  // last was). It is a sibling of the hole, not below it: the hole's filter would refuse
  // its touches too.
  eng::Button* standIn = static_cast<size_t>(shown_) < standInButton.size() ? standInButton[static_cast<size_t>(shown_)].get() : nullptr;
  if (standIn) {
    if (standIn->gameObject()->activeSelf() != (control == nullptr)) standIn->gameObject()->SetActive(control == nullptr);
    if (!control)
      if (auto* r = dynamic_cast<eng::RectTransform*>(standIn->transform()); r && r->parent() == holeRect->parent()) {
        const eng::Vector2 inset{2 * holePadding, 2 * holePadding};
        const eng::Vector2 size = holeRect->sizeDelta() - inset;
        if (!Near(r->anchorMin(), holeRect->anchorMin()) || !Near(r->anchorMax(), holeRect->anchorMax()))
          r->SetAnchors(holeRect->anchorMin(), holeRect->anchorMax());
        if (!Near(r->pivot(), holeRect->pivot())) r->SetPivot(holeRect->pivot());
        if (!Near(r->anchoredPosition(), holeRect->anchoredPosition())) r->SetAnchoredPosition(holeRect->anchoredPosition());
        if (!Near(r->sizeDelta(), size)) r->SetSizeDelta(size);
      }
  }
  // With no control to follow, the hole keeps its last place.
  if (!control) return;
  // The control's screen rectangle in the hole's parent, as an offset from its lower left.
  const eng::Rect screen = control->worldRect();
  eng::Vector2 lo, hi;
  if (!parent->ScreenPointToLocalPoint({screen.xMin(), screen.yMin()}, &lo) ||
      !parent->ScreenPointToLocalPoint({screen.xMax(), screen.yMax()}, &hi))
    return;
  const eng::Rect area = parent->rect();
  // Local points count from the parent's pivot, while the hole's position counts from the lower
  // left corner, so the parent's left and bottom edges are subtracted. With area.x at -540 and a
  // control from 100 to 200, the centre is 150 + 540 = 690 and the width, with padding 16, is 100
  // + 32 = 132.
  const eng::Vector2 centre{(lo.x + hi.x) * 0.5f - area.x, (lo.y + hi.y) * 0.5f - area.y};
  const eng::Vector2 size{std::fabs(hi.x - lo.x) + 2 * holePadding, std::fabs(hi.y - lo.y) + 2 * holePadding};
  // The centre and size above hold only for this setup: with both anchors at the lower left
  // corner, sizeDelta is the full size, and with the pivot in the middle, the position is the
  // hole's centre.
  if (!Near(holeRect->anchorMin(), {0, 0}) || !Near(holeRect->anchorMax(), {0, 0})) holeRect->SetAnchors({0, 0}, {0, 0});
  if (!Near(holeRect->pivot(), {0.5f, 0.5f})) holeRect->SetPivot({0.5f, 0.5f});
  if (!Near(holeRect->anchoredPosition(), centre)) holeRect->SetAnchoredPosition(centre);
  if (!Near(holeRect->sizeDelta(), size)) holeRect->SetSizeDelta(size);
}
