#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Platform.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// A platform that claims a window, so the audio module goes for SDL_mixer. On a machine
// without a sound card the test asks for SDL's dummy driver (a machine with no device
// and no driver asked for gets no mixer at all); either way sounds must play through it
// without faults and keep exact time.
class WindowedLikePlatform : public HeadlessPlatform {
 public:
  bool headless() const override { return false; }
};

TEST(SdlMixerOutput, PlaysThroughTheDeviceOrTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a driver already chosen stays
  WindowedLikePlatform platform;
  WorldConfig cfg;
  cfg.dataDir = std::filesystem::temp_directory_path() / "hs-audio-sdl-test";
  cfg.sqlitePrefs = false;
  World world(cfg, platform);
  world.log().SetEcho(false);
  RegisterAudioModule(world);
  AudioSystem* sys = world.GetService<AudioSystem>();
  ASSERT_NE(sys, nullptr);
  std::string out = sys->output().name();
  EXPECT_TRUE(out == "sdl-mixer" || out == "sdl-dummy") << out;
  ::testing::Test::RecordProperty("output", out);

  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 22050;  // not the device rate: converted on first play
  clip->channels = 2;
  for (int i = 0; i < 22050 / 4; ++i) {
    clip->samples.push_back(static_cast<int16_t>(i * 13 % 8000));
    clip->samples.push_back(static_cast<int16_t>(-(i * 7 % 8000)));
  }
  GameObject* go = world.CreateGameObject("Speaker");
  AudioSource* s = go->AddComponent<AudioSource>();
  s->set_clip(clip);
  s->set_outputGroup("SFX");
  s->set_spatialBlend(1);
  s->maxDistance = 30;
  go->transform()->SetPosition({3, 0, 4});
  s->Play();
  AudioSource* loop = world.CreateGameObject("Loop")->AddComponent<AudioSource>();
  loop->set_clip(clip);
  loop->set_loop(true);
  loop->Play();
  for (int i = 0; i < 16; ++i) world.Step(1.0 / 60.0);
  EXPECT_FALSE(s->isPlaying());  // 0.25 s clip, 15 frames of playing
  EXPECT_TRUE(loop->isPlaying());
  loop->Pause();
  loop->UnPause();
  world.DestroyImmediate(loop->gameObject());
  world.Step(1.0 / 60.0);
}

}  // namespace
}  // namespace eng
