/*
 * Plays sources in a headless world and reads the outcome from the null output, which keeps each
 * voice's left and right gain and its playing, looping and paused state. Changes to volume, mixer
 * or position are looked at after a tw.Step(), while Pause, Stop and deactivation show at once. A
 * step is a sixtieth of a second, and the step in which a sound starts adds nothing to its time,
 * so N steps after Play give N - 1 frames of sound. Each fixture test has its own world, so mixer
 * settings don't carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioOutput.h"

namespace eng {
namespace {

// Builds a clip in memory with its samples filled in, without the loader. The count is rounded,
// not truncated, so a product just under a whole number doesn't lose a sample; 0.25 s at 44100 Hz
// gives 11025.
std::shared_ptr<AudioClip> Tone(double seconds, int rate = 44100) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = rate;
  c->channels = 1;
  c->samples.assign(static_cast<size_t>(std::llround(seconds * rate)), 1000);
  return c;
}

// The world is built first and registers the audio module through the callback, so the service can
// be looked up in the constructor body. sys and out are borrowed from the world and must not be
// used after tw is gone.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : tw({}, [](World& w) { RegisterAudioModule(w); }) {
    sys = tw->GetService<AudioSystem>();
    // The cast gives null for any other kind of output, which HeadlessRunsUseTheNullOutput
    // reports.
    out = dynamic_cast<NullAudioOutput*>(&sys->output());
  }
  AudioSource* Source(const std::string& name, Vector3 pos = {}) {
    GameObject* go = tw->CreateGameObject(name);
    go->transform()->SetPosition(pos);
    return go->AddComponent<AudioSource>();
  }
  test::TestWorld tw;
  AudioSystem* sys = nullptr;
  NullAudioOutput* out = nullptr;
};

TEST_F(AudioTest, HeadlessRunsUseTheNullOutput) {
  ASSERT_NE(sys, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(tw->log().Contains("audio: output null"));
}

TEST_F(AudioTest, GroupVolumesAreDecibels) {
  AudioMixer& m = sys->mixer();
  struct Case {
    float db;
    float gain;
  };
  // Gain is 10^(dB / 20), so -20 gives 0.1 and 6.0206 gives 2. At -80 the formula would still
  // leave 0.0001, but -80 and below count as silence; the next test checks for zero more strictly.
  const Case cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {-80, 0}, {-120, 0}, {6.0206f, 2.0f}};
  int sfx = m.FindGroup("SFX");
  for (const Case& c : cases) {
    ASSERT_TRUE(m.SetFloat("SFXVol", c.db));
    EXPECT_NEAR(m.GroupGain(sfx), c.gain, 1e-4f) << c.db << " dB";
  }
  // Starts at a value the mixer never holds here, so a GetFloat that wrote nothing would be
  // noticed. The -120 must come back as it was set, not raised to the -80 where silence begins.
  float db = 1;
  m.SetFloat("SFXVol", -120);
  EXPECT_TRUE(m.GetFloat("SFXVol", &db));
  EXPECT_FLOAT_EQ(db, -120);
  // Clearing brings back the group's default of 0 dB, not the last value set.
  EXPECT_TRUE(m.ClearFloat("SFXVol"));
  EXPECT_FLOAT_EQ(m.GroupGain(sfx), 1.0f);
  EXPECT_FALSE(m.SetFloat("NoSuchVol", 0));
  // Groups multiply down from the master.
  m.SetFloat("MasterVol", -6.0206f);
  // Music gets 0.5 * 0.5 = 0.25, while SFX, cleared above, only has the master's 0.5.
  m.SetFloat("MusicVol", -6.0206f);
  EXPECT_NEAR(m.GroupGain(m.FindGroup("Music")), 0.25f, 1e-4f);
  EXPECT_NEAR(m.GroupGain(sfx), 0.5f, 1e-4f);
}

TEST_F(AudioTest, SourcesAreHeardThroughTheirGroup) {
  AudioSource* music = Source("Music");
  music->set_outputGroup("Music");
  music->set_clip(Tone(2));
  music->set_loop(true);
  music->set_volume(0.5f);
  AudioSource* sfx = Source("Sfx");
  sfx->set_outputGroup("SFX");
  sfx->set_clip(Tone(2));
  music->Play();
  sfx->Play();
  sys->mixer().SetFloat("MusicVol", -80);  // muted group: still playing, silently
  tw.Step();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(out->voice(music->voice()).left, 0.0f);
  EXPECT_FLOAT_EQ(out->voice(sfx->voice()).left, 1.0f);
  EXPECT_TRUE(out->voice(music->voice()).playing);
  EXPECT_TRUE(out->voice(music->voice()).loop);
  sys->mixer().SetFloat("MusicVol", -10);
  tw.Step();
  // Source volume times group gain: -10 dB is about 0.316, so the voice ends near 0.158.
  // audibleGain() includes the group as well.
  EXPECT_NEAR(out->voice(music->voice()).left, 0.5f * std::pow(10.0f, -0.5f), 1e-4f);
  EXPECT_NEAR(music->audibleGain(), 0.5f * std::pow(10.0f, -0.5f), 1e-4f);
}

TEST_F(AudioTest, PlacedSourcesFadeLinearlyToSilenceAtMaxDistance) {
  GameObject* cam = tw->CreateGameObject("Camera");
  cam->AddComponent<AudioListener>();
  cam->transform()->SetPosition({10, 0, 0});
  AudioSource* s = Source("Thud", {10, 0, 0});
  s->set_clip(Tone(5));
  s->set_spatialBlend(1);
  s->minDistance = 1;
  s->maxDistance = 30;
  s->spread = 360;
  s->Play();
  struct Case {
    float distance;
    float gain;
  };
  // Between the two distances the gain is (30 - d) / 29: 15.5 leaves 14.5 / 29 = 0.5. Up to
  // minDistance it stays 1, from maxDistance on it is 0.
  const Case cases[] = {{0.5f, 1}, {1, 1}, {15.5f, 0.5f}, {22.75f, 0.25f}, {29.9f, 0.1f / 29}, {30, 0}, {45, 0}};
  for (const Case& c : cases) {
    // The listener stands at x = 10 too, so only z separates them and the distance is c.distance.
    // Measured from the world origin the gains would come out lower.
    s->transform()->SetPosition({10, 0, c.distance});
    tw.Step();
    EXPECT_NEAR(s->audibleGain(), c.gain, 1e-4f) << "at " << c.distance;
    EXPECT_NEAR(out->voice(s->voice()).left, c.gain, 1e-4f);
    EXPECT_NEAR(out->voice(s->voice()).right, c.gain, 1e-4f);  // spread 360: no panning
  }
  // The same sound flat (2D) ignores distance; placed with no spread it pans.
  s->set_spatialBlend(0);
  tw.Step();
  EXPECT_FLOAT_EQ(s->audibleGain(), 1.0f);
  s->set_spatialBlend(1);
  s->spread = 0;
  s->transform()->SetPosition({15, 0, 0});  // to the listener's right
  tw.Step();
  EXPECT_GT(out->voice(s->voice()).right, out->voice(s->voice()).left);
  // The listener follows its object.
  cam->transform()->SetPosition({15, 0, -31});
  tw.Step();
  EXPECT_NEAR(s->audibleGain(), 0.0f, 1e-4f);
}

TEST_F(AudioTest, AFinishedClipFreesItsSource) {
  AudioSource* s = Source("Click");
  s->set_clip(Tone(0.5));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  tw.Step();  // the frame it started in counts nothing
  EXPECT_DOUBLE_EQ(s->time(), 0.0);
  // 15 frames are 0.25 s; the 14 after them make 29 / 60, about 0.483 s, still short of the clip's
  // 0.5 s.
  tw.Step(15);
  EXPECT_NEAR(s->time(), 0.25, 1e-6);
  tw.Step(14);
  EXPECT_TRUE(s->isPlaying());
  tw.Step();  // 30 frames of playing = 0.5 s
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(out->voice(s->voice()).playing);
  EXPECT_EQ(sys->playingCount(), 0u);
  // Played again it starts over.
  s->Play();
  // The first of these 11 steps is again the starting frame, so 10 / 60 s is expected.
  tw.Step(11);
  EXPECT_NEAR(s->time(), 10.0 / 60.0, 1e-6);
  // Both plays are counted on one voice: the source used the same one again.
  EXPECT_EQ(out->voice(s->voice()).starts, 2);
}

TEST_F(AudioTest, LoopPauseStopAndTimeScale) {
  AudioSource* s = Source("Steps");
  s->set_clip(Tone(0.25));
  s->set_loop(true);
  s->Play();
  tw->time().timeScale = 0;  // sounds run on real time
  tw.Step(41);
  EXPECT_TRUE(s->isPlaying());
  // 40 counted frames are 0.667 s, which is two whole loops of 0.25 s and 0.167 s into the third.
  EXPECT_NEAR(s->time(), std::fmod(40.0 / 60.0, 0.25), 1e-6);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  EXPECT_TRUE(out->voice(s->voice()).paused);
  double held = s->time();
  tw.Step(30);
  EXPECT_DOUBLE_EQ(s->time(), held);
  s->UnPause();
  // Unlike Play, UnPause has no free frame: all three steps count, taking the time from 0.167 to
  // 0.217 s.
  tw.Step(3);
  EXPECT_NEAR(s->time(), std::fmod(held + 3.0 / 60.0, 0.25), 1e-6);
  // Stop goes back to the start, where Pause kept the position.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_DOUBLE_EQ(s->time(), 0.0);
  s->UnPause();  // not paused: nothing
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DeactivatingOrDestroyingStopsTheSound) {
  AudioSource* a = Source("A");
  a->set_clip(Tone(3));
  a->Play();
  AudioSource* b = Source("B");
  b->set_clip(Tone(3));
  b->Play();
  // Copied now because b must not be read once its object is destroyed.
  int voiceB = b->voice();
  tw.Step();
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  // No step lies between, so deactivating silences the voice at once.
  EXPECT_FALSE(out->voice(a->voice()).playing);
  a->Play();  // inactive: refused
  EXPECT_FALSE(a->isPlaying());
  tw->Destroy(b->gameObject());
  // The destroyed object's voice and source are checked after this step. The one source still
  // counted is a, which is inactive but not destroyed.
  tw.Step();
  EXPECT_FALSE(out->voice(voiceB).playing);
  EXPECT_EQ(sys->sourceCount(), 1u);
  // A source without a clip does nothing when played.
  AudioSource* c = Source("C");
  c->Play();
  EXPECT_FALSE(c->isPlaying());
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Runs the whole path from prefab JSON to a playing source. The sound and the prefabs are on disk
// before AddRoot makes the folder known, and Instantiate loads the clip that the prefab names.
TEST(AudioSourceFields, ReadFromAPrefab) {
  test::TestWorld tw({}, [](World& w) { RegisterAudioModule(w); });
  auto dir = tw.dataDir() / "content";
  std::filesystem::create_directories(dir / "Prefabs");
  std::filesystem::create_directories(dir / "Sounds");
  auto bytes = AudioClip::EncodeWav(std::vector<int16_t>(4410, 100), 44100, 1);
  std::ofstream(dir / "Sounds" / "Hum.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(dir / "Prefabs" / "Speaker.json") << R"({"root": {"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "Sounds/Hum", "loop": true, "volume": 0.5, "playOnAwake": true,
       "spatialBlend": 1, "minDistance": 2, "maxDistance": 30, "spread": 360, "output": "Music"}]}})";
  // A clip that can't be found fails the whole prefab: Instantiate returns null and the log names
  // the sound, so no silent source is left behind.
  std::ofstream(dir / "Prefabs" / "Mute.json") << R"({"root": {"name": "Mute", "components": [
      {"type": "AudioSource", "clip": "Sounds/NoSuchSound"}]}})";
  tw->resources().AddRoot(dir, true);
  GameObject* go = tw->Instantiate("Prefabs/Speaker");
  ASSERT_NE(go, nullptr);
  AudioSource* s = go->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->clip());
  EXPECT_TRUE(s->loop());
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(s->minDistance, 2.0f);
  EXPECT_FLOAT_EQ(s->maxDistance, 30.0f);
  EXPECT_EQ(s->outputGroup(), "Music");
  EXPECT_TRUE(s->isPlaying());  // played on awake
  // Twelve steps are nearly 0.2 s, so had the loop field been lost the source would have finished
  // by now.
  tw.Step(12);
  EXPECT_TRUE(s->isPlaying());  // looping past its 0.1 s
  EXPECT_EQ(tw->Instantiate("Prefabs/Mute"), nullptr);
  EXPECT_TRUE(tw->log().Contains("Sounds/NoSuchSound"));
}

}  // namespace
}  // namespace eng
