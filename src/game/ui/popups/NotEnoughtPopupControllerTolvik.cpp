/*
 * Shows one of three message groups by the kind passed to Init, and trades a rewarded video for
 * gems. The ads button starts the video; the reward arrives through a callback, which credits the
 * profile and closes the popup if it is still showing. The other buttons only close it.
 */
#include "game/ui/popups/NotEnoughtPopupControllerTolvik.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Button.h"
#include "game/api/AdPlacements.h"
#include "game/api/SoundManager.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/ui/popups/PopupParams.h"

void NotEnoughtPopupControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BasePopupMenu::Deserialize(f, ctx);
  if (f.Has("closeButton")) closeButton = ctx.ResolveComponent<eng::Button>(f["closeButton"]);
  if (f.Has("adsButton")) adsButton = ctx.ResolveComponent<eng::Button>(f["adsButton"]);
  if (f.Has("okButton")) {
    eng::JsonNode list = f["okButton"];
    if (!list.IsArray()) list.Fail("a list of button paths");
    // Cleared first so that reading the key replaces the list instead of adding to it.
    okButton.clear();
    for (size_t i = 0; i < list.size(); ++i) okButton.emplace_back(ctx.ResolveComponent<eng::Button>(list[i]));
  }
  if (f.Has("coinGroup")) coinGroup = ctx.ResolveObject(f["coinGroup"]);
  if (f.Has("gemGroup")) gemGroup = ctx.ResolveObject(f["gemGroup"]);
  if (f.Has("comingSoonGroup")) comingSoonGroup = ctx.ResolveObject(f["comingSoonGroup"]);
}

void NotEnoughtPopupControllerTolvik::Start() {
  if (eng::Button* b = closeButton.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
  for (auto& ok : okButton)
    if (eng::Button* b = ok.get()) b->onClick.AddListener([this] { OnCloseButtonClick(); });
  if (eng::Button* b = adsButton.get()) b->onClick.AddListener([this] { OnAdsButtonClick(); });
}

void NotEnoughtPopupControllerTolvik::Init(const API::UI::UIParams& initParams) {
  // A missing or unreadable kind becomes 1, which shows the gem group: 0 lights coins, -1 coming
  // soon, and 1, 2 or anything else gems, so one kind never lights two groups.
  const int kind = popup_params::Int(initParams, 0, 1);
  if (coinGroup) coinGroup->SetActive(kind == 0);
  if (comingSoonGroup) comingSoonGroup->SetActive(kind == -1);
  if (gemGroup) gemGroup->SetActive(kind != 0 && kind != -1);
  OpenPopupSequence();
  BaseUIMenu::Init(initParams);
}

void NotEnoughtPopupControllerTolvik::OnCloseButtonClick() {
  if (isAnimRuning) return;
  ClosePopupSequence();
}

void NotEnoughtPopupControllerTolvik::OnAdsButtonClick() {
  if (isAnimRuning) return;
  if (auto* sound = API::Sound::SoundManager::Ins) sound->PlayButtonSFX();
  // The callback may run after this popup is gone, so it carries a weak token and tests it before
  // touching `this`.
  std::weak_ptr<const void> alive = LifetimeToken();
  API::Ads::ShowRewardedAt(API::Ads::Placement::NotEnoughGem, [this, alive](bool rewarded) {
    if (rewarded && !alive.expired()) GrantVideoGems();
  });
}

void NotEnoughtPopupControllerTolvik::GrantVideoGems() {
  // Credited before the check below, so 10 gems become 15 even when the popup is hidden or already
  // closing.
  if (auto* profile = DynamicDataManagerTolvik::Ins) profile->SetNumGem(profile->NumGem() + kVideoGems);
  // The video was watched whatever happened to the popup meanwhile; close it only if it is
  // still up and not already on its way out.
  if (gameObject()->activeInHierarchy() && !isAnimRuning) ClosePopupSequence();
}
