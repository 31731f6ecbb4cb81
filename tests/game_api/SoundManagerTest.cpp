/*
 * Drives the sound manager in a stepped world and checks it through the sources it hands out, the
 * mixer's volume parameters and the stored preferences. Boot builds a manager from generated
 * clips, and the tests then play, pause, place and delay effects or change the music. Sources live
 * in a pool shared by the effects, so many checks compare pointers to see whether one was reused
 * or a new one was made. Sound and delays progress as the world is stepped, which is why tests
 * step past a clip's length before expecting a free source.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Modules.h"
#include "engine/core/Scene.h"
#include "game/api/SoundManager.h"

namespace {

using API::Sound::SoundManager;

// A constant signal whose length is what matters: 0.25 s at 8000 samples per second gives 2000
// samples.
std::shared_ptr<eng::AudioClip> Tone(const std::string& name, double seconds) {
  auto c = std::make_shared<eng::AudioClip>();
  c->name = name;
  c->sampleRate = 8000;
  c->samples.assign(static_cast<size_t>(std::llround(seconds * c->sampleRate)), 1000);
  return c;
}

float Param(eng::World& w, const char* name) {
  // A value no test expects, so a parameter the mixer does not know also fails the comparison in
  // the caller.
  float db = 12345;
  EXPECT_TRUE(w.GetService<eng::AudioSystem>()->mixer().GetFloat(name, &db)) << name;
  return db;
}

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest()
      : tw({}, [](eng::World& w) {
          eng::AddModules(w);
        }) {}

  // A manager with four short effects and two music tracks, after its first frame.
  SoundManager* Boot(float onSFXVol = 0, float onMusicVol = -10) {
    eng::GameObject* go = tw->CreateGameObject("SoundManager");
    // The node stays inactive while the clips and volumes are filled in, so the manager wakes with
    // its settings complete.
    go->SetActive(false);
    auto* m = go->AddComponent<SoundManager>();
    // The lengths are 0.25, 0.5, 0.75 and 1 s for ids 0 to 3; the waits in the tests are chosen
    // against them.
    for (int i = 0; i < 4; ++i) m->sfxClips.push_back(Tone("sfx" + std::to_string(i), 0.25 + 0.25 * i));
    m->musicClips = {Tone("menu", 2.0), Tone("match", 2.0)};
    m->onSFXVol = onSFXVol;
    m->onMusicVol = onMusicVol;
    go->SetActive(true);
    tw.Step();
    return m;
  }

  eng::test::TestWorld tw;
};

TEST_F(SoundManagerTest, FreshInstallHasBothSwitchesOnAndStartsTheMenuMusic) {
  SoundManager* m = Boot();
  EXPECT_EQ(SoundManager::Ins, m);
  EXPECT_TRUE(m->IsSFXOn());
  EXPECT_TRUE(m->IsMusicOn());
  EXPECT_FLOAT_EQ(Param(tw.world(), "SFXVol"), 0.0f);
  EXPECT_FLOAT_EQ(Param(tw.world(), "MusicVol"), -10.0f);
  ASSERT_NE(m->musicSource, nullptr);
  EXPECT_TRUE(m->musicSource->isPlaying());
  EXPECT_TRUE(m->musicSource->loop());
  EXPECT_EQ(m->musicSource->clip(), m->musicClips[0]);
  EXPECT_EQ(m->musicSource->outputGroup(), "Music");
}

TEST_F(SoundManagerTest, SwitchingOffMutesThroughTheMixerAndIsStored) {
  SoundManager* m = Boot(-3, -12);
  // Called without an argument it flips the switch and returns the new state, hence false here and
  // true on the second call.
  EXPECT_FALSE(m->TurnOnOffSFX());
  EXPECT_FLOAT_EQ(Param(tw.world(), "SFXVol"), -80.0f);
  // The fallback 7 is neither of the stored values, so a key that was never written cannot pass as
  // 0 or 1.
  EXPECT_EQ(tw->prefs().GetInt("IsSFXOn", 7), 0);
  // Muted effects still play: only the group is silent.
  eng::AudioSource* s = m->PlaySFX(1);
  ASSERT_NE(s, nullptr);
  tw.Step();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->audibleGain(), 0.0f);
  EXPECT_TRUE(m->TurnOnOffSFX());
  EXPECT_FLOAT_EQ(Param(tw.world(), "SFXVol"), -3.0f);
  EXPECT_EQ(tw->prefs().GetInt("IsSFXOn", 7), 1);

  m->TurnOnOffMusic(false);
  EXPECT_FALSE(m->IsMusicOn());
  EXPECT_FLOAT_EQ(Param(tw.world(), "MusicVol"), -80.0f);
  // Muting lowers the group's volume and leaves the track running, so it does not start over when
  // music is switched on again.
  EXPECT_TRUE(m->musicSource->isPlaying());
  m->TurnOnOffMusic(true);
  EXPECT_FLOAT_EQ(Param(tw.world(), "MusicVol"), -12.0f);
  EXPECT_EQ(tw->prefs().GetInt("IsMusicOn", 7), 1);
}

TEST_F(SoundManagerTest, StoredSwitchesAreReadAtStartAndAnythingButOneMeansOff) {
  struct Case {
    int stored;
    bool on;
  };
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
    tw->prefs().SetInt("IsSFXOn", c.stored);
    tw->prefs().SetInt("IsMusicOn", c.stored);
    // The preferences outlive the restart, and the new manager has to read them as it starts.
    // Setting them under a running manager would not test that.
    tw.Restart();
    SoundManager* m = Boot();
    EXPECT_EQ(m->IsSFXOn(), c.on) << c.stored;
    EXPECT_EQ(m->IsMusicOn(), c.on) << c.stored;
    EXPECT_FLOAT_EQ(Param(tw.world(), "SFXVol"), c.on ? 0.0f : -80.0f) << c.stored;
    EXPECT_FLOAT_EQ(Param(tw.world(), "MusicVol"), c.on ? -10.0f : -80.0f) << c.stored;
  }
}

TEST_F(SoundManagerTest, PoolGrowsUnderLoadAndReusesTheOldestFreeSourceFirst) {
  SoundManager* m = Boot();
  eng::AudioSource* a = m->PlaySFX(0);
  eng::AudioSource* b = m->PlaySFX(1);
  eng::AudioSource* c = m->PlaySFX(2);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  ASSERT_EQ(m->sourcePool.size(), 3u);
  EXPECT_EQ(a->gameObject()->name(), "AudioSource");
  EXPECT_EQ(a->transform()->parent(), m->transform());
  EXPECT_EQ(a->outputGroup(), "SFX");

  // Everything finishes; the first source made is handed out again, then the next.
  ASSERT_TRUE(tw.StepUntil([&] { return !a->isPlaying() && !b->isPlaying() && !c->isPlaying(); }, 2));
  EXPECT_EQ(m->PlaySFX(3), a);
  EXPECT_EQ(m->PlaySFX(3), b);
  EXPECT_EQ(m->sourcePool.size(), 3u);

  // A looping effect keeps its source until it is stopped.
  ASSERT_EQ(m->PlaySFX(0, false, nullptr, true), c);
  // Four times the clip's 0.25 s, so a source that did not loop would have finished by now.
  tw.StepSeconds(1.0);
  EXPECT_TRUE(c->isPlaying());
  ASSERT_TRUE(tw.StepUntil([&] { return !a->isPlaying() && !b->isPlaying(); }, 2));
  EXPECT_EQ(m->GetAudioSource(), a);
  // Turns the situation round: the two older sources are busy and the newest is free. The search
  // therefore has to go by playing state and not simply return the first source made.
  c->Stop();
  a->Play();
  b->Play();
  EXPECT_EQ(m->GetAudioSource(), c);
}

TEST_F(SoundManagerTest, PlacedAndFlatEffectsSetTheirSourceAndHangIt) {
  SoundManager* m = Boot();
  eng::GameObject* hider = tw->CreateGameObject("Hider");
  // Away from the origin, so a local position of zero shows that the source sits on the node
  // itself.
  hider->transform()->SetPosition({5, 0, 7});
  eng::AudioSource* s = m->PlaySFX(2, true, hider->transform());
  EXPECT_EQ(s->transform()->parent(), hider->transform());
  EXPECT_EQ(s->transform()->localPosition(), (eng::Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(s->maxDistance, 30.0f);
  EXPECT_FLOAT_EQ(s->spread, 360.0f);
  EXPECT_EQ(s->clip(), m->sfxClips[2]);
  EXPECT_FALSE(s->loop());

  s->Stop();
  // The source that was just placed comes back for a flat effect. Its parent, blend, distance,
  // spread and loop flag all have to be set anew, or the sound would stay attached to the hider.
  ASSERT_EQ(m->PlaySFX(1, false, nullptr, true), s);
  EXPECT_EQ(s->transform()->parent(), m->transform());
  EXPECT_FLOAT_EQ(s->spatialBlend(), 0.0f);
  EXPECT_FLOAT_EQ(s->maxDistance, 500.0f);
  EXPECT_FLOAT_EQ(s->spread, 0.0f);
  EXPECT_TRUE(s->loop());
}

TEST_F(SoundManagerTest, TheButtonClickIsFlatEvenOnASourceLastPlacedAtANodeSwitchedOff) {
  SoundManager* m = Boot();
  eng::GameObject* pickup = tw->CreateGameObject("Pickup");
  eng::AudioSource* s = m->PlaySFX(3, true, pickup->transform());
  pickup->SetActive(false);  // back in the pool: its sound stops with it
  EXPECT_FALSE(s->isPlaying());
  // The free source still hangs under the inactive node, where it could not be heard. It has to
  // move back under the manager before it plays.
  m->PlayButtonSFX();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clip(), m->sfxClips[0]);
  EXPECT_EQ(s->transform()->parent(), m->transform());
  EXPECT_FLOAT_EQ(s->spatialBlend(), 0.0f);
  EXPECT_EQ(m->sourcePool.size(), 1u);
}

TEST_F(SoundManagerTest, SourcesDestroyedWithTheirNodeLeaveThePool) {
  SoundManager* m = Boot();
  eng::GameObject* bot = tw->CreateGameObject("Bot");
  eng::AudioSource* placed = m->PlaySFX(3, true, bot->transform());
  eng::AudioSource* flat = m->PlaySFX(0);
  // The placed source is a child of this node and is destroyed with it, so the test does not touch
  // that pointer afterwards. The step lets the destruction take place.
  tw->Destroy(bot);
  tw.Step();
  flat->Stop();
  // The destroyed source was made first, so a stale pool entry would be looked at before this one.
  EXPECT_EQ(m->GetAudioSource(), flat);
  EXPECT_EQ(m->sourcePool.size(), 1u);
  (void)placed;
}

TEST_F(SoundManagerTest, PausedSourcesResumeOnlyThroughTheManagerAndAreNotReused) {
  SoundManager* m = Boot();
  // This clip lasts 1 s, so one frame later the source is still in the middle of it and can be
  // paused.
  eng::AudioSource* warning = m->PlaySFX(3);
  tw.Step();
  m->PauseAudioSource(warning);
  EXPECT_TRUE(warning->isPaused());
  ASSERT_EQ(m->pauseSource.size(), 1u);
  // A button press while the warning waits takes another source.
  m->PlayButtonSFX();
  // If a paused source counted as free, the click would replace the warning's clip and there would
  // be nothing left to resume.
  EXPECT_EQ(m->sourcePool.size(), 2u);
  EXPECT_EQ(warning->clip(), m->sfxClips[3]);
  m->UnPauseAudioSource(warning);
  EXPECT_TRUE(warning->isPlaying());
  EXPECT_TRUE(m->pauseSource.empty());

  // A source paused by someone else is not the manager's to resume.
  eng::AudioSource* other = m->PlaySFX(2);
  other->Pause();
  // The source is not in pauseSource, because it was paused directly, so this call has to leave it
  // alone.
  m->UnPauseAudioSource(other);
  EXPECT_TRUE(other->isPaused());
}

TEST_F(SoundManagerTest, ChangeBGMRestartsTheTrackAlreadyPlaying) {
  SoundManager* m = Boot();
  tw.StepSeconds(0.5);
  // Makes sure the track has really advanced, otherwise the zero checked after ChangeBGM would
  // prove nothing.
  ASSERT_GT(m->musicSource->time(), 0.3);
  m->ChangeBGM(0);
  EXPECT_EQ(m->musicSource->clip(), m->musicClips[0]);
  EXPECT_TRUE(m->musicSource->isPlaying());
  EXPECT_DOUBLE_EQ(m->musicSource->time(), 0.0);
  m->ChangeBGM(1);
  EXPECT_EQ(m->musicSource->clip(), m->musicClips[1]);
  EXPECT_TRUE(m->musicSource->loop());
  tw.StepSeconds(3.0);  // longer than the track: it loops
  EXPECT_TRUE(m->musicSource->isPlaying());
}

TEST_F(SoundManagerTest, DelayedEffectWaitsForGameTime) {
  SoundManager* m = Boot();
  m->DelayPlaySFX(1, false, 0.5f);
  // With the time scale at zero, a second of frames passes without using up any of the 0.5 s
  // delay. The pool stays empty because a source is taken when the effect plays, not when it is
  // requested.
  tw->time().timeScale = 0;
  tw.StepSeconds(1.0);
  EXPECT_TRUE(m->sourcePool.empty());
  tw->time().timeScale = 1;
  tw.StepSeconds(0.6);
  ASSERT_EQ(m->sourcePool.size(), 1u);
  EXPECT_EQ(m->sourcePool[0]->clip(), m->sfxClips[1]);
}

TEST_F(SoundManagerTest, DelayedPlacedEffectPlaysAtItsNodeOrNotAtAllWhenTheNodeIsGone) {
  SoundManager* m = Boot();
  eng::GameObject* kept = tw->CreateGameObject("Kept");
  eng::GameObject* gone = tw->CreateGameObject("Gone");
  m->DelayPlaySFX(2, true, 0.25f, kept->transform());
  m->DelayPlaySFX(3, true, 0.25f, gone->transform(), true);
  // The node goes after the request but before its 0.25 s are over, so the pending effect has to
  // notice that its target no longer exists. It must not fall back to playing flat, which would
  // add a second source.
  tw->Destroy(gone);
  tw.StepSeconds(0.5);
  ASSERT_EQ(m->sourcePool.size(), 1u);
  eng::AudioSource* s = m->sourcePool[0].get();
  EXPECT_EQ(s->clip(), m->sfxClips[2]);
  EXPECT_EQ(s->transform()->parent(), kept->transform());
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
}

TEST_F(SoundManagerTest, UnknownIdsAreLoggedAndPlayNothing) {
  SoundManager* m = Boot();
  // The test clips have ids 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(m->PlaySFX(4), nullptr);
  EXPECT_EQ(m->PlaySFX(-1), nullptr);
  EXPECT_TRUE(tw->log().Contains("no sound effect with id 4"));
  m->ChangeBGM(2);
  EXPECT_TRUE(tw->log().Contains("no music track with id 2"));
  // A refused track change leaves the menu music in place.
  EXPECT_EQ(m->musicSource->clip(), m->musicClips[0]);
  EXPECT_TRUE(m->sourcePool.empty());
}

TEST_F(SoundManagerTest, OneManagerSurvivesSceneLoadsAndASecondOneRemovesItsRoot) {
  SoundManager* first = Boot();
  EXPECT_EQ(first->gameObject()->scene(), tw->scenes().persistentScene());
  // The second manager sits on a child, so the test can tell removal of the whole root from
  // removal of the manager's own node.
  eng::GameObject* root2 = tw->CreateGameObject("Managers2");
  eng::GameObject* child = tw->CreateGameObject("Sound", root2->transform());
  auto* second = child->AddComponent<SoundManager>();
  EXPECT_EQ(SoundManager::Ins, first);
  EXPECT_TRUE(root2->destroyRequested());
  (void)second;
  // Carries out the requested destruction: the second manager going away must not clear the first
  // one's Ins.
  tw.Step();
  EXPECT_EQ(SoundManager::Ins, first);
}

TEST_F(SoundManagerTest, AuthoredPrefabMapsEveryIdToAGeneratedClip) {
  eng::GameObject* go = tw->Instantiate("Prefabs/Managers/SoundManager");
  ASSERT_NE(go, nullptr);
  auto* m = go->GetComponent<SoundManager>();
  ASSERT_NE(m, nullptr);
  // The position in this list is the id passed to PlaySFX. Inserting or reordering clips in the
  // prefab shifts the ids that callers use.
  const char* sfx[] = {"Button",    "Win",        "Disguise",    "HammerHit1", "HammerHit2", "CountdownTick", "Lose",
                       "WinBurst",  "NoThanks",   "Footstep1",   "Footstep2",  "Footstep3",  "TimeWarning",   "Spin",
                       "PickupDrop", "PickupTaken", "Prize",     "Kill",       "CoinArrive"};
  // Stops the test on a count mismatch, because the loop below indexes sfxClips by this list's
  // length.
  ASSERT_EQ(m->sfxClips.size(), std::size(sfx));
  for (size_t i = 0; i < std::size(sfx); ++i) {
    ASSERT_NE(m->sfxClips[i], nullptr) << "effect " << i << " (run the sfxgen build step first)";
    EXPECT_EQ(m->sfxClips[i]->name, std::string("Sounds/") + sfx[i]) << i;
    EXPECT_GT(m->sfxClips[i]->length(), 0.0) << i;
  }
  ASSERT_EQ(m->musicClips.size(), 2u);
  ASSERT_NE(m->musicClips[0], nullptr);
  ASSERT_NE(m->musicClips[1], nullptr);
  EXPECT_EQ(m->musicClips[0]->name, "Sounds/MenuMusic");
  EXPECT_EQ(m->musicClips[1]->name, "Sounds/MatchMusic");
  EXPECT_FLOAT_EQ(m->onSFXVol, 0.0f);
  EXPECT_FLOAT_EQ(m->onMusicVol, -10.0f);
}

}  // namespace
