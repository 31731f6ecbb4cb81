/*
 * Runs one of two loading sequences, chosen by the first opening parameter. Init resets what an
 * earlier opening left behind, then starts either a single timed fill or the MapLoading coroutine,
 * which alternates fills with waits. Both move the bar through the tween held in fill_ and end in
 * Close. The musicSilenced_ flag pairs the muting in MapLoading with one restore, whichever way
 * Close is reached.
 */
#include "game/ui/home/LoadingPanelControllerTolvik.h"

#include <any>

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/api/SoundManager.h"
#include "game/match/GameManagerTolvik.h"

void LoadingPanelControllerTolvik::Deserialize(const eng::JsonNode& f, eng::LoadContext& ctx) {
  BaseUIMenu::Deserialize(f, ctx);
  if (f.Has("loadingBg")) loadingBg = ctx.ResolveComponent<eng::Image>(f["loadingBg"]);
  if (f.Has("loadingBarFill")) loadingBarFill = ctx.ResolveComponent<eng::Image>(f["loadingBarFill"]);
  eng::JsonNode sprites = f["loadingBgSprite"];
  for (size_t i = 0; i < sprites.size(); ++i) {
    auto s = ctx.resources().Load<eng::Sprite>(sprites[i].AsString());
    if (!s) sprites[i].Fail("a sprite that loads (an image under content)");
    loadingBgSprite.push_back(std::move(s));
  }
}

void LoadingPanelControllerTolvik::Init(const API::UI::UIParams& initParams) {
  isOn = true;
  // A reopened screen may still run the previous opening's fill or wait.
  fill_.Kill();
  StopCoroutine(waiting_);
  SetFill(0);
  loadingType = 0;
  // Only a value stored as exactly int counts; an empty list or another type leaves 0, the
  // start-up sequence.
  if (!initParams.empty())
    if (auto* t = std::any_cast<int>(&initParams[0])) loadingType = *t;
  BaseUIMenu::Init(initParams);
  if (loadingType == 0) {
    fill_ = FillTo(1, kStartUpSeconds).OnComplete([this] { Close(); });
  } else {
    waiting_ = StartCoroutine(MapLoading());
  }
}

eng::Routine LoadingPanelControllerTolvik::MapLoading() {
  auto* sound = API::Sound::SoundManager::Ins;
  if (sound && sound->IsMusicOn())
    if (eng::AudioMixer* mixer = Mixer()) {
      mixer->SetFloat(kMusicParam, API::Sound::SoundManager::kOffVol);
      musicSilenced_ = true;
    }
  fill_ = FillTo(0.5f, kMapStepSeconds);
  co_await eng::WaitFor(fill_);
  // Ins is looked up again at each check, so a match controller that does not exist yet counts as
  // still loading.
  co_await eng::WaitUntil([] { return GameManagerTolvik::Ins && GameManagerTolvik::Ins->IsLoadDone; });
  fill_ = FillTo(1, kMapStepSeconds);
  co_await eng::WaitFor(fill_);
  // Close restores the music as well; the flag cleared here makes that second call return at once.
  RestoreMusic();
  Close();
}

void LoadingPanelControllerTolvik::Close() {
  isOn = false;
  fill_.Kill();
  RestoreMusic();
  BaseUIMenu::Close();
}

void LoadingPanelControllerTolvik::OnDisable() { isOn = false; }

void LoadingPanelControllerTolvik::RestoreMusic() {
  if (!musicSilenced_) return;
  musicSilenced_ = false;
  auto* sound = API::Sound::SoundManager::Ins;
  eng::AudioMixer* mixer = Mixer();
  // Music switched off meanwhile stays off: the switch itself set the mixer.
  if (sound && mixer && sound->IsMusicOn()) mixer->SetFloat(kMusicParam, sound->onMusicVol);
}

eng::AudioMixer* LoadingPanelControllerTolvik::Mixer() const {
  if (audioMixer) return audioMixer;
  auto* sound = API::Sound::SoundManager::Ins;
  return sound ? sound->mainMix : nullptr;
}

void LoadingPanelControllerTolvik::SetFill(float f) {
  if (eng::Image* bar = loadingBarFill.get()) bar->SetFillAmount(f);
}

// Starts from the bar's present fill, so the second map step goes on from 0.5. Without a bar it
// still takes the full time, which keeps the sequence working. The setter captures this, hence the
// link to the component's lifetime.
eng::Tween LoadingPanelControllerTolvik::FillTo(float to, float seconds) {
  float from = loadingBarFill ? loadingBarFill->fillAmount() : 0.0f;
  return eng::Tweens(world())
      .Value(from, to, seconds, [this](float v) { SetFill(v); })
      .SetEase(eng::Ease::Linear)
      .SetUnscaled()
      .SetLink(LifetimeToken());
}
