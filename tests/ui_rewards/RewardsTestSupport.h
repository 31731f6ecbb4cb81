#pragma once
// A headless world for the reward popups: the real catalogue and profile, the canvas
// manager and sound manager from their shipped prefabs, and a probe in place of the prize
// popup. The clock is the test world's manual clock (it moves 1/60 s per frame).
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/DateTime.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/ui/framework/BaseUIMenu.h"

class DailyGiftPopupControllerTolvik;
class DynamicDataManagerTolvik;
class LuckySpinPopupControllerTolvik;
namespace API::UI {
class CanvasManager;
}

namespace rewardtest {

// Records the prizes and mode of every opening.
class PrizeProbe : public API::UI::BaseUIMenu {
 public:
  struct Opening {
    std::vector<PrizeDataTolvik> prizes;
    int mode = -1;
  };
  std::vector<Opening> openings;
  void Init(const API::UI::UIParams& p) override;
};

// One change of offset: `before` minutes east of UTC until the instant `change`, `after`
// from then on.
class OneChangeZone : public eng::TimeZone {
 public:
  OneChangeZone(int before, const eng::DateTime& change, int after) : before_(before), after_(after), change_(change.utcTicks()) {}
  int OffsetMinutesAt(int64_t utcTicks) const override { return utcTicks < change_ ? before_ : after_; }

 private:
  int before_, after_;
  int64_t change_;
};

eng::DateTime At(const char* roundTrip);

class RewardsWorld {
 public:
  // `now`: the wall clock when the world boots (round-trip text).
  explicit RewardsWorld(const char* now = "2024-03-05T10:00:00.0000000+07:00", uint64_t seed = 1);
  ~RewardsWorld();
  eng::World& world() { return tw_->world(); }
  eng::test::TestWorld& test() { return *tw_; }
  eng::ManualClock& clock() { return tw_->clock(); }
  DynamicDataManagerTolvik& profile();

  // Steps until the profile has loaded.
  bool Boot();
  // Adds the ad manager (over the simulated SDK) and steps until a rewarded video is ready.
  bool AddAds(bool viewerWatches);
  // A restart over the same data folder, as the next run of the game.
  void Restart();

  LuckySpinPopupControllerTolvik* OpenSpin();
  DailyGiftPopupControllerTolvik* OpenDaily();
  // Steps until the popup in front has slid in.
  void SettlePopup();
  std::vector<PrizeProbe::Opening> PrizeOpenings() const;
  std::vector<std::string> Events() const;

 private:
  void Build();
  std::string now_;
  uint64_t seed_;
  std::unique_ptr<eng::test::TestWorld> tw_;
};

}  // namespace rewardtest
