#pragma once
namespace eng {
class World;
}

// Registers the small popups' and the tutorial overlay's component types
// (SettingPopupControllerTolvik, ProfileSetupPopupControllerTolvik, UnlockPopupControllerTolvik,
// NotEnoughtPopupControllerTolvik, NoRewardPopupControllerTolvik, RatePopupControllerTolvik,
// TutorialUIControllerTolvik, TutorialHoleControllerTolvik).
void RegisterGameUiPopupsModule(eng::World& world);
