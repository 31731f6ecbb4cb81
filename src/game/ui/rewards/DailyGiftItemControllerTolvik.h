#pragma once
// One card of the daily gift calendar ("Day1", "Day2", ...) with one or more prizes. Its
// state decides what it offers: Pass (claimed), Current (claim now for free), Video (claim
// now after a rewarded video) or Lock (not yet). Each prize shows its primary, or its
// backup when the primary is a skin or hammer the player owns; the choice is made again by
// UpdateData at every opening and after every claim.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "game/data/DailyGiftDatabaseTolvik.h"
#include "game/ui/framework/BaseUIComp.h"

namespace eng {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace eng

enum class DailyItemState { Pass = 0, Current = 1, Lock = 2, Video = 3 };

class DailyGiftItemControllerTolvik : public API::UI::BaseUIComp {
 public:
  std::vector<eng::Image*> itemIcon;
  std::vector<eng::Text*> itemNum;
  eng::Text* dayText = nullptr;
  eng::Button* button = nullptr;
  eng::GameObject* passGroup = nullptr;
  eng::GameObject* curGroup = nullptr;
  eng::Button* watchButton = nullptr;
  // Shown only while the card is locked (optional).
  eng::GameObject* lockGroup = nullptr;
  std::vector<DayPrizeDataTolvik> prize;
  std::vector<bool> isPrimaryPrize;
  std::function<void()> onDayClaim;

  void Setup(DailyItemState state, int day, eng::Color dayTextColor, const DailyPrizeDataTolvik& data,
             std::function<void()> onDayClaim);
  void UpdateData();
  void UpdateStage(DailyItemState state);
  void SetupPrimaryPrize(int id);
  void SetupBackupPrize(int id);
  void OnButtonClick();
  void OnVideoButtonClick();
  DailyItemState state() const { return state_; }

  // Fields: "itemIcon" [paths], "itemNum" [paths], "dayText", "button", "passGroup",
  // "curGroup", "watchButton", "lockGroup" (object paths).
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  void Start() override;

 private:
  // Stores the claim, grants the card's prizes, shows them and tells the popup.
  void Claim();
  DailyItemState state_ = DailyItemState::Lock;
  std::vector<eng::Vector2> iconBox_;
  bool videoPending_ = false;
};
