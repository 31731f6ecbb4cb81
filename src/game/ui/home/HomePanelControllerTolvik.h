#pragma once
// The Home screen: the map list (one entry per catalogue map, created once and reused, the
// extra ones hidden), the menu buttons (settings, skins shop, lucky spin, daily gift, the
// gem bonus for a rewarded video, the ad SDK's test screen) and the first-run hooks: on the
// very first launch the profile set-up popup, on a later return the daily gift when a new
// day has come. Every Init waits for the profile, refreshes the list, waits for the Loading
// screen to go and then runs the hooks. It also shows the preference store's notice and the
// match controller's reason when the last map picked could not be played.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/api/MulticastEvent.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace eng
class CurrencyGetEffectControllerTolvik;
class MapButtonControllerTolvik;

class HomePanelControllerTolvik : public API::UI::BaseUIMenu {
 public:
  // Raised (by the unlock popup) to make every Home refresh the lock state of its maps.
  static inline MulticastEvent<> OnUpdateModeState;

  static constexpr int kAddGemAmount = 5;

  eng::Ref<eng::Button> skinButton, spinButton, settingButton, dailyGiftButton, addGemButton, testAdsButton;
  std::string mapButtonPrefabs = "UI/MapButton";  // the template of one map entry
  eng::Ref<eng::Transform> mapButtonParent;
  std::vector<eng::Ref<MapButtonControllerTolvik>> mapButtons;  // index = map index
  eng::Ref<CurrencyGetEffectControllerTolvik> currencyGetGemEffect;
  eng::Ref<eng::Text> noticeText;   // the preference store's notice (progress not saved ...)
  eng::Ref<eng::Text> messageText;  // why the last map could not be played
  eng::Ref<eng::GameObject> messageGroup;  // shown with a message; default: the text's object

  void Init(const API::UI::UIParams& initParams) override;
  void UpdateModeState();

  void OnSettingButtonClick();
  void OnSkinButtonClick();
  void OnSpinButtonClick();
  void OnDailyGiftButtonClick();
  void OnAddGemButtonClick();
  void OnTestAdsButtonClick();

  // Fields: object paths of the six buttons, "mapButtonParent", "currencyGetGemEffect",
  // "noticeText", "messageText", "messageGroup"; "mapButtonPrefabs" a template path.
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  eng::Routine InitRoutine();
  void RefreshMapList();
  void GrantGemBonus();
  // Closes Home and opens `screen` (the shop, the spin), unless that screen is not built.
  void LeaveFor(const char* screen);

  eng::Coroutine init_;
  int modeStateToken_ = 0;
};
