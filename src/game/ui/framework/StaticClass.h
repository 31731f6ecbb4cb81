#pragma once
// Small helpers shared by the screens.
#include "game/api/AdManager.h"
#include "game/ui/framework/DeviceType.h"

namespace eng {
class World;
}

namespace API::UI {

class StaticClass {
 public:
  // Preference keys of the ad settings and the remove-ads purchase (kept by the ad manager).
  static constexpr const char* ADS_SETTING = API::Ads::AdManager::ADS_SETTING;
  static constexpr const char* REMOVE_ADS = API::Ads::AdManager::REMOVE_ADS;
  static constexpr bool IsAndroid() { return API::Ads::AdManager::IsAndroid(); }

  // The device class of the screen the world is shown on (its main camera's aspect, or
  // the platform's screen when there is no camera).
  static DeviceType GetCurDeviceType(eng::World& world);
  // Landscape (aspect > 1): Tablet from 4/3 up to 1.775, Long from 2.0, Normal otherwise.
  // Portrait: Long up to 0.5, Tablet above 1/1.775, Normal in between.
  static DeviceType GetDeviceType(float aspect);
  // Width over height of the main camera (the platform's screen without one).
  static float GetScreenAspect(eng::World& world);

  // Asks the store's in-app review service for its review flow and stores "IsRate" = 1
  // (whether the store showed the flow or not: the player was asked).
  static void RateApp(eng::World& world);
};

}  // namespace API::UI
