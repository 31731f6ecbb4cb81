/*
 * Runs one roll from opening to result. Init reads the opener's parameters, asks the profile for
 * the locked candidates and starts the strip with a completion callback. When the strip stops,
 * that callback enters OnComplete, which starts the timed wait that reports the winner and closes.
 * If no spin starts, Init schedules the close instead and onComplete is never called.
 */
#include "game/ui/shop/SkinRollPopupControllerTolvik.h"

#include <any>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/shop/HorizontalSpinControllerTolvik.h"

void SkinRollPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(f, ctx);
  if (f.Has("spinControl")) spinControl = ctx.ResolveComponent<HorizontalSpinControllerTolvik>(f["spinControl"]);
  if (f.Has("getLine")) getLine = ctx.ResolveObject(f["getLine"]);
}

void SkinRollPopupControllerTolvik::Init(const API::UI::UIParams& p) {
  BaseUIMenu::Init(p);
  // A wait left from an earlier Init would otherwise close this roll early or hand its old winner
  // to the new callback.
  StopAllCoroutines();
  onComplete = nullptr;
  if (!p.empty()) {
    // The pointer form of any_cast gives null for another type, so a bare nullptr leaves
    // onComplete empty. The value casts below throw on a wrong type.
    if (auto* fn = std::any_cast<std::function<void(int)>>(&p[0])) onComplete = *fn;
  }
  curType = p.size() > 1 ? std::any_cast<int>(p[1]) : 0;
  auto* profile = DynamicDataManagerTolvik::Ins;
  bool rolling = false;
  if (profile && spinControl) {
    // The strip may finish after this popup is gone; the expired token then keeps done from
    // touching this.
    std::weak_ptr<const void> alive = LifetimeToken();
    auto done = [this, alive](int id) {
      if (!alive.expired()) OnComplete(id);
    };
    if (curType != 0) {
      rolling = spinControl->SetupBox(profile->GetLockHammer(), done);
    } else {
      std::vector<int> list;
      if (p.size() > 2) list = std::any_cast<std::vector<int>>(p[2]);
      rolling = spinControl->SetupSkin(profile->GetLockSkinIdFromList(list), done);
    }
  }
  if (getLine) getLine->SetActive(rolling);
  if (!rolling) {
    world().log().Info("skin roll: no locked item to roll; closing");
    StartCoroutine(CloseNextFrame());
  }
}

eng::Routine SkinRollPopupControllerTolvik::CloseNextFrame() {
  co_await eng::WaitForFrame();
  Close();
}

void SkinRollPopupControllerTolvik::OnComplete(int skinId) {
  if (getLine) getLine->SetActive(false);
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlaySFX(HorizontalSpinControllerTolvik::kStopSound, false, nullptr, false);
  StartCoroutine(WaitClose(kCloseDelay, skinId));
}

eng::Routine SkinRollPopupControllerTolvik::WaitClose(double waitTime, int skinId) {
  co_await eng::WaitForSecondsRealtime(waitTime);
  // The opener gets the winner before the popup starts closing.
  if (onComplete) onComplete(skinId);
  Close();
}
