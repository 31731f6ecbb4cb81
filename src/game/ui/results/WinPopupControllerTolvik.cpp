/*
 * Runs the win popup from payout to the return Home. Init books the base reward, resets what an
 * earlier opening left behind and starts the slide-in, whose end leads to OnSlideIn. From there
 * the gift's callback frees the buttons while a coroutine brings in the no-thanks button.
 * isAnimRuning is the shared gate: both click handlers return while it is set, and it is set again
 * as soon as either way out has been taken. Both ways end in WaitClosePopup.
 */
#include "game/ui/results/WinPopupControllerTolvik.h"

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/api/AdPlacements.h"
#include "game/api/LogEventManager.h"
#include "game/api/SoundIds.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/characters/Team.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"
#include "game/ui/results/MultiplierArrow.h"
#include "game/ui/results/ProgressGiftControllerTolvik.h"
#include "game/ui/results/ResultFlow.h"
#include "game/ui/results/UiConfettiControllerTolvik.h"
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"

namespace SfxId = API::Sound::SfxId;

namespace {
// Reads one opening parameter. The pointer form of any_cast gives null on a type mismatch instead
// of throwing, so a short list or a value of another type both yield 0.
int IntAt(const API::UI::UIParams& p, size_t i) {
  if (i < p.size())
    if (auto* v = std::any_cast<int>(&p[i])) return *v;
  return 0;
}
}  // namespace

void WinPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("progressGift")) progressGift = ctx.ResolveComponent<ProgressGiftControllerTolvik>(f["progressGift"]);
  if (f.Has("currencyGetCoinEffect"))
    currencyGetCoinEffect = ctx.ResolveComponent<CurrencyGetEffectControllerTolvik>(f["currencyGetCoinEffect"]);
  if (f.Has("currencyGetGemEffect"))
    currencyGetGemEffect = ctx.ResolveComponent<CurrencyGetEffectControllerTolvik>(f["currencyGetGemEffect"]);
  if (f.Has("baseRewardCoinNum")) baseRewardCoinNum = ctx.ResolveComponent<eng::Text>(f["baseRewardCoinNum"]);
  if (f.Has("baseRewardGemNum")) baseRewardGemNum = ctx.ResolveComponent<eng::Text>(f["baseRewardGemNum"]);
  if (f.Has("coinPlusText")) coinPlusText = ctx.ResolveComponent<eng::Text>(f["coinPlusText"]);
  if (f.Has("videoButton")) videoButton = ctx.ResolveComponent<eng::Button>(f["videoButton"]);
  if (f.Has("noThanksButton")) noThanksButton = ctx.ResolveComponent<eng::Button>(f["noThanksButton"]);
  if (f.Has("arrow")) arrow = ctx.ResolveComponent<eng::RectTransform>(f["arrow"]);
  if (f.Has("title")) title = ctx.ResolveComponent<eng::Image>(f["title"]);
  if (f.Has("titleText")) titleText = ctx.ResolveComponent<eng::Text>(f["titleText"]);
  eng::JsonNode effects = f["winEffect"];
  for (size_t i = 0; i < effects.size(); ++i) winEffect.emplace_back(ctx.ResolveComponent<UiConfettiControllerTolvik>(effects[i]));
  eng::JsonNode sprites = f["titleSprites"];
  for (size_t i = 0; i < sprites.size(); ++i) titleSprites.push_back(ctx.resources().Load<eng::Sprite>(sprites[i].AsString()));
  eng::JsonNode texts = f["titleTexts"];
  for (size_t i = 0; i < texts.size(); ++i) titleTexts.push_back(texts[i].AsString());
}

// The listeners are added here and not in Init, which runs again on a later opening and would make
// each tap fire twice.
void WinPopupControllerTolvik::Start() {
  if (eng::Button* b = videoButton.get()) b->onClick.AddListener([this] { OnVideoButtonClick(); });
  if (eng::Button* b = noThanksButton.get()) b->onClick.AddListener([this] { OnNoThanksButtonClick(); });
}

void WinPopupControllerTolvik::Init(const API::UI::UIParams& p) {
  BasePopupMenu::Init(p);
  results::PlaySfx(SfxId::Win);
  const int coins = IntAt(p, 0), gems = IntAt(p, 1);
  // Seeker stands in when the third parameter is absent or is not a Team, which selects title
  // index 1.
  Team team = Team::Seeker;
  if (p.size() > 2)
    if (auto* t = std::any_cast<Team>(&p[2])) team = *t;
  // Stored before the tween and the arrow start, because the count-up and the plus text both read
  // these members.
  baseRewardCoin = coins;
  baseRewardGem = gems;
  // The amounts count up from zero while the popup slides in.
  countTween_.Kill();
  // Adding 0.5 before the cast rounds to the nearest whole amount: 50 coins at share 0.25 give
  // 12.5 + 0.5, shown as 13. At share 1 the text is exactly the reward.
  auto show = [this](float share) {
    if (eng::Text* t = baseRewardCoinNum.get()) t->SetText(std::to_string(static_cast<int>(baseRewardCoin * share + 0.5f)));
    if (eng::Text* t = baseRewardGemNum.get()) t->SetText(std::to_string(static_cast<int>(baseRewardGem * share + 0.5f)));
  };
  // Writes the zeros at once, so the amounts of an earlier opening are not left standing until the
  // tween's first step.
  show(0);
  countTween_ = eng::Tweens(world()).Value(0, 1, kCountTime, show).SetEase(eng::Ease::OutQuad).SetUnscaled();
  const size_t titleIndex = team == Team::Hider ? 0 : 1;
  // The index is checked against each list separately, so a popup set up with only sprites or only
  // texts keeps its other title element as it was.
  if (eng::Image* img = title.get(); img && titleIndex < titleSprites.size()) img->sprite = titleSprites[titleIndex];
  if (eng::Text* t = titleText.get(); t && titleIndex < titleTexts.size()) t->SetText(titleTexts[titleIndex]);

  // The base reward is booked at opening and depends on neither button. That is why the video
  // later adds only the multiplier's surplus.
  if (auto* profile = DynamicDataManagerTolvik::Ins) {
    profile->SetNumCoin(profile->NumCoin() + coins);
    profile->SetNumGem(profile->NumGem() + gems);
  }

  // A wait or a scale tween from an earlier opening would otherwise bring the no-thanks button in
  // too early, so both are ended before the button is shrunk to zero.
  StopCoroutine(noThanksWait_);
  CancelInvoke("WaitClosePopup");  // a leave still pending from an earlier opening
  noThanksTween_.Kill();
  if (eng::Button* b = noThanksButton.get()) b->transform()->SetLocalScale({0, 0, 0});
  // Set before the slide-in starts, since OnSlideIn may clear it; setting it afterwards would lock
  // the buttons when there is no effect and OnSlideIn runs directly.
  isAnimRuning = true;
  ArrowRun();
  if (!effect) {
    OnSlideIn();
    return;
  }
  effect->OpenPopup([this] { OnSlideIn(); });
}

// The common continuation of both opening paths. The buttons are freed by the gift's callback, or
// at once without a gift, while the no-thanks wait starts now and does not depend on the gift.
void WinPopupControllerTolvik::OnSlideIn() {
  for (auto& e : winEffect)
    if (UiConfettiControllerTolvik* c = e.get()) c->Play();
  results::PlaySfx(SfxId::WinBurst);
  if (ProgressGiftControllerTolvik* gift = progressGift.get())
    gift->Setup([this] { isAnimRuning = false; });
  else
    isAnimRuning = false;
  noThanksWait_ = StartCoroutine(WaitShowNoThanks());
}

// The two waits add up to the 2 seconds before the button appears, with the sound after the first
// 0.5. The tween then grows it from the zero scale set in Init.
eng::Routine WinPopupControllerTolvik::WaitShowNoThanks() {
  co_await eng::WaitForSeconds(0.5);
  results::PlaySfx(SfxId::NoThanks);
  co_await eng::WaitForSeconds(1.5);
  if (eng::Button* b = noThanksButton.get())
    noThanksTween_ = eng::Tweens(world()).Scale(b->transform(), 1.0f, 0.5f).SetEase(eng::Ease::OutBack);
}

// Replaces a running arrow tween, so two of them never move the arrow together. The direct refresh
// fills the plus text before the first step, and also when there is no arrow.
void WinPopupControllerTolvik::ArrowRun() {
  arrowTween.Kill();
  if (eng::RectTransform* a = arrow.get())
    arrowTween = MultiplierArrow::Run(world(), *a, {kArrowStartX, kArrowY}, kArrowEndX, [this] { RefreshPlusText(); });
  RefreshPlusText();
}

// The multiplier follows from the arrow's current x alone; without an arrow, the one at
// kArrowStartX applies.
int WinPopupControllerTolvik::GetRewardNum() const {
  return MultiplierArrow::MultiplierAt(arrow ? arrow->anchoredPosition().x : kArrowStartX);
}

// One share is subtracted because the base is already paid: 50 coins at a multiplier of 3 show
// "+100", which makes 150 in total.
void WinPopupControllerTolvik::RefreshPlusText() {
  if (eng::Text* t = coinPlusText.get()) t->SetText("+" + std::to_string(baseRewardCoin * (GetRewardNum() - 1)));
}

void WinPopupControllerTolvik::Close() {
  BasePopupMenu::Close();
  arrowTween.Kill();
  arrowTween = {};
}

// The tap itself does not set isAnimRuning, so a video that fails or is broken off leaves the
// popup usable and the arrow running.
void WinPopupControllerTolvik::OnVideoButtonClick() {
  if (isAnimRuning) return;
  if (auto* log = API::LogEvent::LogEventManager::Ins)
    log->LogFirebaseEvent("Reward_Level", {{"map", results::MapLogName()}, {"ui", "win"}});
  results::PlayButtonSound();
  API::Ads::ShowRewardedAt(API::Ads::Placement::WinAds, [this](bool watched) {
    // Checked again because the popup may have closed while the video ran, or an earlier callback
    // may already have paid; the flag set at the end blocks a second payout.
    if (!watched || !gameObject()->activeSelf() || isAnimRuning) return;
    // The arrow has to stop before the multiplier is read, so that the text and the booked coins
    // come from the same position.
    arrowTween.Kill();
    RefreshPlusText();
    auto* profile = DynamicDataManagerTolvik::Ins;
    const int extraCoins = baseRewardCoin * (GetRewardNum() - 1);
    if (profile) profile->UpdateGemNum(1);
    // With no gem effect to play, the gem counter's text is refreshed directly.
    if (CurrencyGetEffectControllerTolvik* gemFx = currencyGetGemEffect.get())
      gemFx->PlayEffect();
    else if (profile)
      profile->UpdateGemText();
    if (profile) profile->UpdateCoinNum(extraCoins);
    // The leave is scheduled from the coin flight's completion callback; its name is the one Init
    // passes to CancelInvoke, so the two must stay the same.
    results::FlyCoinsIn(currencyGetCoinEffect.get(), [this] { Invoke("WaitClosePopup", 0.5f, [this] { WaitClosePopup(); }); });
    isAnimRuning = true;
  });
}

void WinPopupControllerTolvik::WaitClosePopup() { results::SlideOutToHome(*this); }

void WinPopupControllerTolvik::OnNoThanksButtonClick() {
  if (isAnimRuning) return;
  if (auto* log = API::LogEvent::LogEventManager::Ins)
    log->LogFirebaseEvent("NoThank_Level", {{"map", results::MapLogName()}, {"ui", "win"}});
  results::PlayButtonSound();
  isAnimRuning = true;  // one decline: a second tap while the interstitial runs does nothing
  API::Ads::ShowFullAt(API::Ads::Placement::WinNoThanks, [this] { WaitClosePopup(); });
}
