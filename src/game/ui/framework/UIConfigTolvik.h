#pragma once
// Every screen's name, as passed to CanvasManager::OpenUI / CloseUI. The template of a
// screen is the file "UI/<name>.json" in content. Init parameters by screen:
//   Loading       [int loading type: 0 start-up, 1 map load]
//   Win           [int coin prize, int gem prize, Team player team]
//   Lose          [int lose type: 0 caught, 1 time up; int map id; int coin reward]
//   Setting       [int opener: 0 from Home, 1 from the match]
//   SkinRoll      see the skin roll popup
//   Unlock        [CurrencyTolvik currency, int price, int map id]
//   NotEnough     [int kind: 0 coins, -1 coming soon, anything else gems]
//   Prize         [list of PrizeDataTolvik, int flag]
//   Tutorial      [int tutorial id]
//   LoseCoin      [int coin reward]
//   the others take none (Gameplay is opened with an empty array).
namespace API::UI {

struct UIConfigTolvik {
  static constexpr const char* Loading = "Loading";
  static constexpr const char* Home = "Home";
  static constexpr const char* Gameplay = "Gameplay";
  static constexpr const char* Shop = "ShopPopup";
  static constexpr const char* Win = "WinPopup";
  static constexpr const char* Lose = "LosePopup";
  static constexpr const char* Setting = "SettingPopup";
  static constexpr const char* SelectRole = "SelectRolePopup";
  static constexpr const char* ProfileSetup = "ProfileSetupPopup";
  static constexpr const char* SkinRoll = "SkinRollPopup";
  static constexpr const char* LuckySpin = "LuckySpinPopup";
  static constexpr const char* DailyGift = "DailyGiftPopup";
  static constexpr const char* Unlock = "UnlockPopup";
  static constexpr const char* NotEnough = "NotEnoughPopup";
  static constexpr const char* Prize = "PrizePopup";
  static constexpr const char* Tutorial = "Tutorial";
  static constexpr const char* NoReward = "NoRewardPopup";
  static constexpr const char* LoseCoin = "LoseCoinPopup";
  // The desktop player's display, accessibility and controls page (opened from Settings).
  static constexpr const char* DesktopSettings = "DesktopSettingsPopup";
};

}  // namespace API::UI
