/*
 * Sorts screens into shape classes by width over height and holds the rating request.
 * GetCurDeviceType chains the other two helpers: the aspect is measured first, then classified.
 */
#include "game/ui/framework/StaticClass.h"

#include "engine/core/Platform.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/api/PrefKeys.h"
#include "sdk/review/InAppReview.h"

namespace API::UI {

DeviceType StaticClass::GetDeviceType(float aspect) {
  // The bounds are compared in single precision: 4/3 is 1.3333334f, 1/1.775 is 0.5633803f.
  if (aspect > 1.0f) {
    // A 4:3 screen is Tablet, while 16:9 (1.778) lies just past 1.775 and is Normal. So is 1.2,
    // which is below 4/3.
    if (aspect >= 4.0f / 3.0f && aspect < 1.775f) return DeviceType::Tablet;
    if (aspect >= 2.0f) return DeviceType::Long;
    return DeviceType::Normal;
  }
  // A square screen (1.0) also lands in this branch and counts as Tablet; 9:16 (0.5625) is just
  // under the tablet bound and stays Normal.
  if (aspect <= 0.5f) return DeviceType::Long;
  if (aspect > 0.5633803f) return DeviceType::Tablet;
  return DeviceType::Normal;
}

float StaticClass::GetScreenAspect(eng::World& world) {
  if (eng::Camera* cam = eng::Camera::main(world)) return cam->aspect();
  eng::Vector2 s = world.platform().ScreenSize();
  // A zero height would divide by zero, so 1.0 is returned instead.
  return s.y > 0 ? s.x / s.y : 1.0f;
}

DeviceType StaticClass::GetCurDeviceType(eng::World& world) { return GetDeviceType(GetScreenAspect(world)); }

void StaticClass::RateApp(eng::World& world) {
  if (auto* review = world.GetService<sdk::review::InAppReviewService>()) review->LaunchReviewFlow();
  else world.log().Info("RateApp: there is no review service");
  world.prefs().SetInt(PrefKeys::IsRate, 1);
}

}  // namespace API::UI
