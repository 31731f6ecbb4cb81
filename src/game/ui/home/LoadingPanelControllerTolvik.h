#pragma once
// The Loading screen. Type 0 (start-up) fills its bar over 6 s and closes; it never waits for
// data (Home waits for the profile itself). Any other type (a map load) fills the bar half
// way in 1 s, waits for the match controller's IsLoadDone, fills the rest in 1 s and closes;
// while it covers a map load the music is silenced through the mixer's "MusicVol", only
// when music is on, and set back to the stored music volume when it closes (also when it is
// closed early because the map could not be played).
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/ui/framework/BaseUIMenu.h"

namespace eng {
class AudioMixer;
class Image;
class Sprite;
}  // namespace eng

class LoadingPanelControllerTolvik : public API::UI::BaseUIMenu {
 public:
  // True from Init until Close; Home waits for it to drop before its first-run hooks.
  static inline bool isOn = false;

  static constexpr float kStartUpSeconds = 6;
  static constexpr float kMapStepSeconds = 1;
  static constexpr const char* kMusicParam = "MusicVol";

  eng::Ref<eng::Image> loadingBg;                       // "loadingBg" (authored picture)
  std::vector<std::shared_ptr<eng::Sprite>> loadingBgSprite;  // "loadingBgSprite" (not used by code)
  eng::Ref<eng::Image> loadingBarFill;                  // "loadingBarFill"
  eng::AudioMixer* audioMixer = nullptr;                // the sound manager's mixer when not set
  int loadingType = 0;

  void Init(const API::UI::UIParams& initParams) override;
  void Close() override;
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;
  // Hidden or destroyed by any path, the screen no longer covers anything.
  void OnDisable() override;

 private:
  eng::Routine MapLoading();
  void SetFill(float f);
  eng::Tween FillTo(float to, float seconds);
  eng::AudioMixer* Mixer() const;
  void RestoreMusic();

  eng::Tween fill_;
  eng::Coroutine waiting_;
  bool musicSilenced_ = false;
};
