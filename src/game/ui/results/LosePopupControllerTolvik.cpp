/*
 * Runs the lose popup: a rewarded ad for more time or for a revival puts the player back in the
 * match, and no thanks records the loss and moves on to the coin popup. Init reads the lose type,
 * the map id and the coins from the parameters, and the last two are kept for the way out. Both
 * rewarded handlers follow one path: ad, second check, call to the game manager, SlideOut.
 * isAnimRuning blocks clicks while the popup slides.
 */
#include "game/ui/results/LosePopupControllerTolvik.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundIds.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/framework/UIConfigTolvik.h"
#include "game/ui/results/ResultFlow.h"

namespace {
// Gives def when the parameter is missing or is not an int, so opening with [0, 3] yields coins 0.
int IntAt(const API::UI::UIParams& p, size_t i, int def) {
  if (i < p.size())
    if (auto* v = std::any_cast<int>(&p[i])) return *v;
  return def;
}
void LogMap(const char* event) {
  if (auto* log = API::LogEvent::LogEventManager::Ins) log->LogFirebaseEvent(event, {{"map", results::MapLogName()}});
}
}  // namespace

void LosePopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("dieGroup")) dieGroup = ctx.ResolveObject(f["dieGroup"]);
  if (f.Has("timeupGroup")) timeupGroup = ctx.ResolveObject(f["timeupGroup"]);
  if (f.Has("revivalExtraFrame")) revivalExtraFrame = ctx.ResolveObject(f["revivalExtraFrame"]);
  if (f.Has("addTimeButton")) addTimeButton = ctx.ResolveComponent<eng::Button>(f["addTimeButton"]);
  if (f.Has("revivalButton")) revivalButton = ctx.ResolveComponent<eng::Button>(f["revivalButton"]);
  if (f.Has("noThanksButton")) noThanksButton = ctx.ResolveComponent<eng::Button>(f["noThanksButton"]);
}

void LosePopupControllerTolvik::Start() {
  if (eng::Button* b = addTimeButton.get()) b->onClick.AddListener([this] { OnAddTimeButtonClick(); });
  if (eng::Button* b = revivalButton.get()) b->onClick.AddListener([this] { OnRevivalButtonClick(); });
  if (eng::Button* b = noThanksButton.get()) b->onClick.AddListener([this] { OnNoThankButtonClick(); });
}

void LosePopupControllerTolvik::Init(const API::UI::UIParams& p) {
  BasePopupMenu::Init(p);
  results::PlaySfx(API::Sound::SfxId::Lose);
  const int loseType = IntAt(p, 0, 0);
  // With -1 no map is known, and the loss is not recorded in the profile.
  curMapId = IntAt(p, 1, -1);
  coinNum = IntAt(p, 2, 0);
  // Type 0 shows the die group and any other value the time-up group, so the two never show
  // together.
  if (eng::GameObject* g = dieGroup.get()) g->SetActive(loseType == 0);
  if (eng::GameObject* g = timeupGroup.get()) g->SetActive(loseType != 0);
  if (eng::GameObject* g = revivalExtraFrame.get()) g->SetActive(true);
  OpenPopupSequence();
}

// Slides the popup out, closes it and then runs after, which may be empty. The lock is set before
// the slide and released just before Close, so a later opening does not start with dead buttons.
void LosePopupControllerTolvik::SlideOut(std::function<void()> after) {
  isAnimRuning = true;
  auto finish = [this, after = std::move(after)] {
    isAnimRuning = false;
    Close();
    if (after) after();
  };
  // Without a slide effect the same closing steps run at once.
  if (!effect) {
    finish();
    return;
  }
  effect->ClosePopup(std::move(finish));
}

void LosePopupControllerTolvik::OnAddTimeButtonClick() {
  if (isAnimRuning) return;
  results::PlayButtonSound();
  LogMap("Add_Time");
  API::Ads::ShowRewardedAt(API::Ads::Placement::AddTimeLose, [this](bool watched) {
    // Checked again because the ad's answer comes later: the popup may have closed or begun to
    // leave meanwhile, and the reward must not be given then. An ad not watched to the end leaves
    // the popup open for another choice.
    if (!watched || !gameObject()->activeSelf() || isAnimRuning) return;
    if (auto* gm = GameManagerTolvik::Ins) gm->AddTime(kAddTimeSeconds);
    SlideOut(nullptr);
  });
}

void LosePopupControllerTolvik::OnRevivalButtonClick() {
  if (isAnimRuning) return;
  results::PlayButtonSound();
  LogMap("Revival");
  API::Ads::ShowRewardedAt(API::Ads::Placement::RevivalLose, [this](bool watched) {
    if (!watched || !gameObject()->activeSelf() || isAnimRuning) return;
    // The revival is asked for before the slide begins, so it does not depend on the effect
    // finishing.
    if (auto* gm = GameManagerTolvik::Ins) gm->Revival();
    SlideOut(nullptr);
  });
}

void LosePopupControllerTolvik::OnNoThankButtonClick() {
  if (isAnimRuning) return;
  results::PlayButtonSound();
  if (auto* gm = GameManagerTolvik::Ins) gm->LogLevel("lose");
  // Recorded here and not in the coin popup, which is given only the coins.
  if (auto* profile = DynamicDataManagerTolvik::Ins; profile && curMapId >= 0) profile->OnPlayMapLose(curMapId);
  SlideOut(nullptr);
  // Opened without waiting for the slide to finish. The coins are not booked here, since the coin
  // popup pays them in its own Init.
  if (auto* cm = API::UI::CanvasManager::Ins) cm->OpenUI(API::UI::UIConfigTolvik::LoseCoin, {coinNum}, 99);
}

void LosePopupControllerTolvik::OnHomeButtonClick() {
  if (isAnimRuning) return;
  results::PlayButtonSound();
  // Locks the popup during the interstitial, as SlideOut has not yet done so.
  isAnimRuning = true;
  API::Ads::ShowFullAt(API::Ads::Placement::Home, [this] {
    if (auto* profile = DynamicDataManagerTolvik::Ins; profile && curMapId >= 0) profile->OnPlayMapLose(curMapId);
    // One closure serves both ways out, at once without an effect or at the end of its slide, and
    // releases the lock before leaving.
    auto leave = [this] {
      isAnimRuning = false;
      results::LeaveToHome(*this);
    };
    if (!effect) {
      leave();
      return;
    }
    effect->ClosePopup(leave);
  });
}
