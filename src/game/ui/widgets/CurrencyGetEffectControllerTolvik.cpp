/*
 * Plays the fly-in of currency icons and lets the counter move once they have landed. PlayEffect
 * builds one short sequence per icon, staggers them inside a master sequence, and on the master's
 * completion refreshes the profile's matching text, hides the icons and calls the caller back.
 * effectTween holds the current run so that the next call can cancel it.
 */
#include "game/ui/widgets/CurrencyGetEffectControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "game/api/SoundIds.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"

void CurrencyGetEffectControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  // "type" names the component in a template, so the field is authored as "currency".
  if (f.Has("currency")) {
    std::string t = f["currency"].AsString();
    if (t == "Coin") type = CurrencyTolvik::Coin;
    else if (t == "Gem") type = CurrencyTolvik::Gem;
    else f["currency"].Fail("\"Coin\" or \"Gem\"");
  }
  eng::JsonNode icons = f["currencyIcon"];
  for (size_t i = 0; i < icons.size(); ++i) currencyIcon.emplace_back(ctx.ResolveObject(icons[i])->transform());
  if (f.Has("startTarget")) startTarget = ctx.ResolveObject(f["startTarget"])->transform();
  if (f.Has("endTarget")) endTarget = ctx.ResolveObject(f["endTarget"])->transform();
}

void CurrencyGetEffectControllerTolvik::OnEnable() { HideIcons(); }

void CurrencyGetEffectControllerTolvik::HideIcons() {
  for (auto& icon : currencyIcon)
    if (eng::Transform* t = icon.get()) t->gameObject()->SetActive(false);
}

// Calling this during a flight drops the earlier run's onComplete for good; only the latest caller
// is told.
void CurrencyGetEffectControllerTolvik::PlayEffect(std::function<void()> onComplete) {
  effectTween.Kill();  // without its completion: the new run decides when the counter moves
  auto& tweens = eng::Tweens(world());
  eng::Sequence master = tweens.CreateSequence();
  eng::Transform* from = startTarget.get();
  eng::Transform* to = endTarget.get();
  for (size_t i = 0; i < currencyIcon.size(); ++i) {
    eng::Transform* icon = currencyIcon[i].get();
    if (!icon) continue;
    icon->gameObject()->SetActive(true);
    // Without a start target the icon sets off from where it stands.
    if (from) icon->SetPosition(from->position());
    // A cancelled run can leave an icon in the middle of its bump, so the scale is reset.
    icon->SetLocalScale({1, 1, 1});
    eng::Sequence one = tweens.CreateSequence();
    // Without an end target the icon stays in place for kFlight, which keeps the timing of the
    // bump and sound the same.
    one.Append(tweens.Move(icon, to ? to->position() : icon->position(), kFlight).SetEase(eng::Ease::Linear))
        .Append(tweens.Scale(icon, 1.1f, kBump).SetEase(eng::Ease::Linear))
        .Append(tweens.Scale(icon, 1.0f, kBump).SetEase(eng::Ease::Linear))
        .AppendCallback([this] {
          world().log().Info("PlaySFX");
          if (auto* sound = API::Sound::SoundManager::Ins) sound->PlaySFX(API::Sound::SfxId::CurrencyArrives, false, nullptr, false);
        });
    // The start depends on the list index: icon 0 starts at once, icon 2 after two gaps. A skipped
    // entry still leaves its gap.
    master.Insert(static_cast<float>(i) * kIconGap, one);
  }
  // The link ties the sequence to this component's lifetime, because the callbacks hold a raw
  // this.
  master.SetLink(LifetimeToken()).OnComplete([this, fn = std::move(onComplete)] {
    if (auto* profile = DynamicDataManagerTolvik::Ins) {
      if (type == CurrencyTolvik::Gem) profile->UpdateGemText();
      else if (type == CurrencyTolvik::Coin) profile->UpdateCoinText();
    }
    // Hidden before fn runs, so a new PlayEffect started from fn keeps its icons visible.
    HideIcons();
    if (fn) fn();
  });
  effectTween = master;
}
