#pragma once
// The random skin roll: picks one of the player's locked skins of a list (or one of the
// locked hammers), shows the pick on the slot strip and hands the winner's table position
// to the opener 3 seconds (real time) after the strip stops, then closes. It grants nothing
// itself: the opener has taken the price and unlocks what it is given.
//
// Init parameters: [0] std::function<void(int)> (may be empty or nullptr) receiving the
// winner's position in the seeker skin table or the hammer table; [1] int, 0 for a skin
// roll and anything else for a hammer roll; [2] std::vector<int>, skin roll only: the seeker
// skin table positions to draw from. With no locked candidate there is nothing to roll: the
// popup closes in the next frame without calling back.
#include <functional>

#include "engine/core/Routine.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class GameObject;
}
class HorizontalSpinControllerTolvik;

class SkinRollPopupControllerTolvik : public API::UI::BaseUIMenu {
 public:
  static constexpr double kCloseDelay = 3.0;

  HorizontalSpinControllerTolvik* spinControl = nullptr;
  eng::GameObject* getLine = nullptr;
  int curType = 0;
  std::function<void(int)> onComplete;

  void Init(const API::UI::UIParams& initParams) override;
  void OnComplete(int skinId);
  eng::Routine WaitClose(double waitTime, int skinId);

  // Fields: "UILayer", "spinControl", "getLine" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  eng::Routine CloseNextFrame();
};
