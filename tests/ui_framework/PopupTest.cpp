/*
 * Drives ProbePopup through its slide in and slide out frame by frame, comparing the content's
 * offset with the easing curve. An offset of 0 is the resting place and 720 is above the screen. A
 * slide lasts 0.5 s, which is 30 steps here, so stepping 0.6 s gets past it. Taps go through the
 * UI event system, and the button's sound shows whether a close began.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiSystem.h"
#include "game/api/SoundManager.h"
#include "game/ui/framework/PopupEffectControllerTolvik.h"

namespace {

using API::Sound::SoundManager;
using API::UI::PopupEffectControllerTolvik;
using uitest::FrameworkWorld;
using uitest::ProbePopup;

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() {
    // A sound manager with a button click, to hear the close sequence.
    eng::GameObject* go = fw->CreateGameObject("SoundManager");
    // Inactive until the clip is in place, so the sound manager starts up with its list filled.
    go->SetActive(false);
    sound = go->AddComponent<SoundManager>();
    auto click = std::make_shared<eng::AudioClip>();
    click->samples.assign(4410, 100);
    sound->sfxClips = {click};
    go->SetActive(true);
    fw.tw.Step();
  }

  // Also sets content, which Offset reads, so a test has to call this first.
  ProbePopup* Open() {
    auto* p = dynamic_cast<ProbePopup*>(fw.manager->OpenUI("ProbePopup"));
    content = dynamic_cast<eng::RectTransform*>(p->transform()->Find("Content"));
    return p;
  }
  float Offset() const { return content->offsetMin().y; }
  // A finger down and up on the control's centre in one frame.
  void Tap(const char* path) {
    eng::GameObject* go = eng::UiDriver::FindByPath(fw.world(), path);
    ASSERT_NE(go, nullptr) << path;
    eng::Rect r = dynamic_cast<eng::RectTransform*>(go->transform())->worldRect();
    eng::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
    auto& events = fw->GetService<eng::UiSystem>()->events();
    events.PointerDown(1, c);
    events.PointerUp(1, c);
  }
  // Counts sources sounding at this moment, not clicks since the start; a finished click drops
  // out.
  size_t ClicksPlayed() const {
    size_t n = 0;
    for (auto& s : sound->sourcePool)
      if (s && s->isPlaying() && s->clip() == sound->sfxClips[0]) ++n;
    return n;
  }

  static constexpr const char* kOk = "CanvasManager/UI/Popup/ProbePopup/Content/OkButton";
  FrameworkWorld fw;
  SoundManager* sound = nullptr;
  eng::RectTransform* content = nullptr;
};

TEST_F(PopupTest, EffectDefaults) {
  eng::GameObject* go = fw->CreateGameObject("Effect");
  auto* e = go->AddComponent<PopupEffectControllerTolvik>();
  EXPECT_FLOAT_EQ(e->time, 0.5f);
  EXPECT_FLOAT_EQ(e->startPos, 720.0f);
  EXPECT_FLOAT_EQ(e->endPos, 0.0f);
  EXPECT_EQ(e->openEase, eng::Ease::OutBack);
  EXPECT_EQ(e->closeEase, eng::Ease::InBack);
}

TEST_F(PopupTest, SlidesInFromAboveOnUnscaledTimeMovingBothOffsets) {
  fw->time().timeScale = 0;  // opened from a paused match
  ProbePopup* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isAnimRuning);
  const float height = content->rect().height;
  // Frame 15 gives t = 0.5 and frame 30 gives t = 1. OutBack goes past 1 before settling, so the
  // offset dips below 0 on the way. Both offsets must move together, or the panel would change
  // height.
  for (int frame = 1; frame <= 30; ++frame) {
    fw.tw.Step();
    float t = std::min(1.0f, frame / 30.0f);
    float expected = 720.0f + (0.0f - 720.0f) * eng::EvaluateEase(eng::Ease::OutBack, t);
    ASSERT_NEAR(Offset(), expected, 0.5f) << "frame " << frame;
    ASSERT_FLOAT_EQ(content->offsetMax().y, content->offsetMin().y);
    ASSERT_FLOAT_EQ(content->offsetMin().x, 0.0f);
    ASSERT_NEAR(content->rect().height, height, 0.01f);
  }
  fw.tw.Step();
  EXPECT_FLOAT_EQ(Offset(), 0.0f);
  EXPECT_FALSE(p->isAnimRuning);
}

// InBack starts by moving the wrong way, so the offset goes below 0 before it climbs to 720. The
// follow-up count and the hidden object are checked one step after the 30 frames.
TEST_F(PopupTest, SlidesOutOnUnscaledTimeWithItsOwnEase) {
  ProbePopup* p = Open();
  fw.tw.StepSeconds(0.6);
  ASSERT_FALSE(p->isAnimRuning);
  fw->time().timeScale = 0;  // the settings popup closes while the match is paused
  p->OnOkButtonClick();
  for (int frame = 1; frame <= 30; ++frame) {
    fw.tw.Step();
    float t = std::min(1.0f, frame / 30.0f);
    float expected = 0.0f + (720.0f - 0.0f) * eng::EvaluateEase(eng::Ease::InBack, t);
    ASSERT_NEAR(Offset(), expected, 0.5f) << "frame " << frame;
    ASSERT_NEAR(content->offsetMax().y, content->offsetMin().y, 1e-3f) << "frame " << frame;
  }
  fw.tw.Step();
  EXPECT_FALSE(p->gameObject()->activeSelf());
  EXPECT_FALSE(p->isAnimRuning);
  EXPECT_EQ(p->followUps, 1);
  EXPECT_FLOAT_EQ(Offset(), 720.0f);
}

TEST_F(PopupTest, TapsDuringTheSlideInDoNothing) {
  ProbePopup* p = Open();
  fw.tw.Step(15);  // halfway, and the button is wired
  ASSERT_TRUE(p->isAnimRuning);
  Tap(kOk);
  fw.tw.Step();
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(ClicksPlayed(), 0u);
  // Runs well past the end of the slide in, to show that the ignored tap was not kept for later.
  fw.tw.StepSeconds(1.0);
  EXPECT_EQ(p->followUps, 0);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(Offset(), 0.0f);
}

TEST_F(PopupTest, CloseButtonPlaysTheClickSlidesOutThenHidesOnceWithItsFollowUp) {
  ProbePopup* p = Open();
  fw.tw.StepSeconds(0.6);
  ASSERT_FALSE(p->isAnimRuning);
  Tap(kOk);
  EXPECT_TRUE(p->isAnimRuning);
  EXPECT_EQ(ClicksPlayed(), 1u);
  fw.tw.Step(5);
  Tap(kOk);  // a second tap during the slide out
  // The first click is still sounding, so a second one would make this 2.
  EXPECT_EQ(ClicksPlayed(), 1u);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  // Five frames into the slide out InBack may still hold the panel slightly below 0, so the bound
  // leaves room for a negative offset.
  EXPECT_GT(Offset(), -200.0f);
  ASSERT_TRUE(fw.tw.StepUntil([&] { return !p->gameObject()->activeSelf(); }, 1.0));
  EXPECT_FALSE(p->isAnimRuning);
  EXPECT_EQ(p->followUps, 1);
  EXPECT_EQ(p->order, (std::vector<std::string>{"before", "close", "after"}));
  EXPECT_FLOAT_EQ(Offset(), 720.0f);
  // It hid itself: the manager still lists it.
  EXPECT_EQ(fw.manager->OpenedUI[1].size(), 1u);
}

TEST_F(PopupTest, ReopeningAfterItsOwnCloseStartsOverFromTheTop) {
  ProbePopup* p = Open();
  fw.tw.StepSeconds(0.6);
  p->OnOkButtonClick();
  fw.tw.StepSeconds(0.6);
  ASSERT_FALSE(p->gameObject()->activeSelf());
  ASSERT_EQ(p->followUps, 1);

  EXPECT_EQ(Open(), p);
  EXPECT_EQ(p->inits, 2);
  // Init set this back to 0 from the 1 of the first close.
  EXPECT_EQ(p->followUps, 0);
  EXPECT_TRUE(p->isAnimRuning);
  fw.tw.Step();  // the first frame of a fresh slide from the top
  EXPECT_NEAR(Offset(), 720.0f * (1.0f - eng::EvaluateEase(eng::Ease::OutBack, 1.0f / 30.0f)), 0.5f);
  fw.tw.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(Offset(), 0.0f);
  EXPECT_FALSE(p->isAnimRuning);
  // The popup's own close left its record behind, and the reopening added another.
  EXPECT_EQ(fw.manager->OpenedUI[1].size(), 2u);
}

// Reopening at frame 10 of 30 has to cancel the close under way. If it lived on, it would hide the
// popup at its end and raise followUps from the 0 set by Init; the full second of stepping leaves
// time for that to show.
TEST_F(PopupTest, ReopenedWhileSlidingOutItStaysOpen) {
  ProbePopup* p = Open();
  fw.tw.StepSeconds(0.6);
  p->OnOkButtonClick();
  fw.tw.Step(10);
  Open();
  fw.tw.StepSeconds(1.0);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_FALSE(p->isAnimRuning);
  EXPECT_EQ(p->followUps, 0);
  EXPECT_FLOAT_EQ(Offset(), 0.0f);
}

}  // namespace
