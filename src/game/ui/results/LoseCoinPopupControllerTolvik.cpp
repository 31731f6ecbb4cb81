/*
 * Pays the consolation coins on opening and offers a multiple of them for a rewarded video. Init
 * books the base amount, and ArrowRun starts a tween that rewrites the plus text as the arrow
 * moves. The video button stops the arrow and books the difference, the no-thanks button goes
 * through an interstitial, and both end in WaitClosePopup. isAnimRuning locks both buttons once
 * either way out has begun.
 */
#include "game/ui/results/LoseCoinPopupControllerTolvik.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/results/MultiplierArrow.h"
#include "game/ui/results/ResultFlow.h"
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"

void LoseCoinPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("currencyGetCoinEffect"))
    currencyGetCoinEffect = ctx.ResolveComponent<CurrencyGetEffectControllerTolvik>(f["currencyGetCoinEffect"]);
  if (f.Has("baseRewardCoinNum")) baseRewardCoinNum = ctx.ResolveComponent<eng::Text>(f["baseRewardCoinNum"]);
  if (f.Has("coinPlusText")) coinPlusText = ctx.ResolveComponent<eng::Text>(f["coinPlusText"]);
  if (f.Has("videoButton")) videoButton = ctx.ResolveComponent<eng::Button>(f["videoButton"]);
  if (f.Has("noThanksButton")) noThanksButton = ctx.ResolveComponent<eng::Button>(f["noThanksButton"]);
  if (f.Has("arrow")) arrow = ctx.ResolveComponent<eng::RectTransform>(f["arrow"]);
}

void LoseCoinPopupControllerTolvik::Start() {
  if (eng::Button* b = videoButton.get()) b->onClick.AddListener([this] { OnVideoButtonClick(); });
  if (eng::Button* b = noThanksButton.get()) b->onClick.AddListener([this] { OnNoThanksButtonClick(); });
}

void LoseCoinPopupControllerTolvik::Init(const API::UI::UIParams& p) {
  BasePopupMenu::Init(p);
  int coins = 0;
  // The pointer form of any_cast gives null for another type, so a missing or mistyped parameter
  // leaves the amount at 0.
  if (!p.empty())
    if (auto* v = std::any_cast<int>(&p[0])) coins = *v;
  baseRewardCoin = coins;
  if (eng::Text* t = baseRewardCoinNum.get()) t->SetText(std::to_string(coins));
  // Paid on opening, so neither button has to book the base amount.
  if (auto* profile = DynamicDataManagerTolvik::Ins) profile->SetNumCoin(profile->NumCoin() + coins);
  if (eng::Button* b = noThanksButton.get()) b->transform()->SetLocalScale({0, 0, 0});
  CancelInvoke("WaitClosePopup");  // a leave still pending from an earlier opening
  ArrowRun();
  OpenPopupSequence();
}

void LoseCoinPopupControllerTolvik::ArrowRun() {
  // Stops an earlier run first, so that two tweens never move the arrow together.
  arrowTween.Kill();
  if (eng::RectTransform* a = arrow.get())
    arrowTween = MultiplierArrow::Run(world(), *a, {kArrowStartX, kArrowY}, kArrowEndX, [this] { RefreshPlusText(); });
  RefreshPlusText();
}

int LoseCoinPopupControllerTolvik::GetRewardNum() const {
  // Without an arrow the multiplier is the one at the start position.
  return MultiplierArrow::MultiplierAt(arrow ? arrow->anchoredPosition().x : kArrowStartX);
}

void LoseCoinPopupControllerTolvik::RefreshPlusText() {
  // With 25 coins and a multiplier of 3 this reads "+75", although the video then books only 50,
  // as 25 are already paid.
  if (eng::Text* t = coinPlusText.get()) t->SetText("+" + std::to_string(baseRewardCoin * GetRewardNum()));
}

void LoseCoinPopupControllerTolvik::Close() {
  BasePopupMenu::Close();
  // The tween calls back into this popup, so it must not run on after closing.
  arrowTween.Kill();
  arrowTween = {};
}

void LoseCoinPopupControllerTolvik::OnVideoButtonClick() {
  if (isAnimRuning) return;
  if (auto* log = API::LogEvent::LogEventManager::Ins)
    log->LogFirebaseEvent("Reward_Level", {{"map", results::MapLogName()}, {"ui", "lose"}});
  results::PlayButtonSound();
  API::Ads::ShowRewardedAt(API::Ads::Placement::LoseAds, [this](bool watched) {
    // The answer comes after the ad, when the popup may be closed or already leaving; then nothing
    // is paid. An unwatched video leaves both buttons usable.
    if (!watched || !gameObject()->activeSelf() || isAnimRuning) return;
    // The arrow is stopped before its position is read, so the text and the payment use the same
    // multiplier.
    arrowTween.Kill();
    RefreshPlusText();
    auto* profile = DynamicDataManagerTolvik::Ins;
    // A base of 20 at multiplier 3 books 20 × 2 = 40 more, 60 in all.
    if (profile) profile->UpdateCoinNum(baseRewardCoin * (GetRewardNum() - 1));
    results::FlyCoinsIn(currencyGetCoinEffect.get(), [this] { Invoke("WaitClosePopup", 0.5f, [this] { WaitClosePopup(); }); });
    // Locks both buttons while the coins fly and during the wait, so the video cannot pay twice.
    isAnimRuning = true;
  });
}

void LoseCoinPopupControllerTolvik::WaitClosePopup() { results::SlideOutToHome(*this); }

void LoseCoinPopupControllerTolvik::OnNoThanksButtonClick() {
  if (isAnimRuning) return;
  if (auto* log = API::LogEvent::LogEventManager::Ins)
    log->LogFirebaseEvent("NoThank_Level", {{"map", results::MapLogName()}, {"ui", "lose"}});
  results::PlayButtonSound();
  // Locked before the ad is asked for, so that a second click cannot start another one.
  isAnimRuning = true;
  API::Ads::ShowFullAt(API::Ads::Placement::LoseNoThanks, [this] { WaitClosePopup(); });
}
