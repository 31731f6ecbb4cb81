/*
 * Opens, reopens and closes screens through a canvas manager in a headless world and checks the
 * state it keeps. LoadedUI holds one instance for a name, while OpenedUI gains a record at each
 * opening, and both OpenedUI and UILayerParents are indexed 0 Menu, 1 Popup, 2 Top. Records and
 * visibility are separate: a screen can be hidden while still listed, or listed twice while shown
 * once. What a screen saw during Init is read back from ProbeMenu.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Modules.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/UiModule.h"
#include "game/api/SoundManager.h"
#include "game/ui/framework/UiFrameworkModule.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/framework/StaticClass.h"
#include "game/ui/framework/UIConfigTolvik.h"

namespace {

using API::UI::BaseUIMenu;
using API::UI::CanvasManager;
using API::UI::DeviceType;
using API::UI::StaticClass;
using API::UI::UIConfigTolvik;
using API::UI::UILayer;
using uitest::FrameworkWorld;
using uitest::ProbeMenu;

// Anchors at the parent's corners, zero offsets and unit scale make the rect equal to the parent's
// at whatever size it has. The comparison is exact, so a layer that only happens to have the right
// size fails.
void ExpectStretched(const eng::RectTransform* r) {
  EXPECT_EQ(r->anchorMin(), (eng::Vector2{0, 0}));
  EXPECT_EQ(r->anchorMax(), (eng::Vector2{1, 1}));
  EXPECT_EQ(r->offsetMin(), (eng::Vector2{0, 0}));
  EXPECT_EQ(r->offsetMax(), (eng::Vector2{0, 0}));
  EXPECT_EQ(r->localScale(), (eng::Vector3{1, 1, 1}));
}

TEST(CanvasManager, BuildsTheThreeLayersInOrderUnderOneStretchedParent) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CanvasManager::Ins, m);
  EXPECT_EQ(m->UIPath, "UI/");
  eng::Transform* ui = m->transform()->Find("UI");
  ASSERT_NE(ui, nullptr);
  ExpectStretched(dynamic_cast<eng::RectTransform*>(ui));
  ASSERT_EQ(ui->childCount(), 3);
  ASSERT_EQ(m->UILayerParents.size(), 3u);
  ASSERT_EQ(m->OpenedUI.size(), 3u);
  const char* names[] = {"Menu", "Popup", "Top"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ui->GetChild(i)->gameObject()->name(), names[i]);
    EXPECT_EQ(m->UILayerParents[i], ui->GetChild(i));
    ExpectStretched(m->UILayerParents[i]);
    EXPECT_TRUE(m->OpenedUI[i].empty());
  }
  // The layers fill the screen once the canvas has been laid out.
  fw.tw.Step();
  eng::Rect r = m->UILayerParents[2]->worldRect();
  EXPECT_NEAR(r.width, 1280, 0.5f);
  EXPECT_NEAR(r.height, 720, 0.5f);
}

// The class does not change steadily with width. The samples give Long up to 0.5, Normal at 0.56,
// Tablet from 0.5633804 to 1.0, Normal again at 1.2, Tablet from 4/3 to 1.7749999, Normal from
// 1.775 and Long from 2.0. Pairs that differ only in the last digits pin the edges.
TEST(CanvasManager, DeviceClassFollowsTheScreenShape) {
  struct Case {
    float aspect;
    DeviceType device;
  };
  // 4.0f / 3.0f and 1.3333333f are different floats, the literal being the smaller, hence Tablet
  // for one and Normal for the other.
  const Case cases[] = {
      {0.5f, DeviceType::Long},     {0.56f, DeviceType::Normal},   {0.6f, DeviceType::Tablet},
      {1.2f, DeviceType::Normal},   {1.5f, DeviceType::Tablet},    {1.9f, DeviceType::Normal},
      {2.1f, DeviceType::Long},     {0.45f, DeviceType::Long},     {0.5633803f, DeviceType::Normal},
      {0.5633804f, DeviceType::Tablet}, {1.0f, DeviceType::Tablet}, {4.0f / 3.0f, DeviceType::Tablet},
      {1.3333333f, DeviceType::Normal}, {1.775f, DeviceType::Normal}, {1.7749999f, DeviceType::Tablet},
      {2.0f, DeviceType::Long},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StaticClass::GetDeviceType(c.aspect), c.device) << "aspect " << c.aspect;
}

// A match of 1 scales by height and 0 by width. Normal and Long take 1 in landscape and 0 in
// portrait, and Tablet is the reverse: 1024x768 has aspect 1.333 and gets 0, 768x1024 gets 1.
// 720x1280 is 0.5625, just under the 0.5633803 edge, so still Normal.
TEST(CanvasManager, ScalerMatchesHeightOrWidthByDeviceClass) {
  struct Case {
    eng::Vector2 screen;
    DeviceType device;
    float match;
  };
  const Case cases[] = {
      {{1280, 720}, DeviceType::Normal, 1},   // 16:9 landscape
      {{2400, 1080}, DeviceType::Long, 1},    // 20:9 landscape
      {{1024, 768}, DeviceType::Tablet, 0},   // 4:3 landscape
      {{720, 1280}, DeviceType::Normal, 0},   // 9:16 portrait
      {{1080, 2400}, DeviceType::Long, 0},    // 9:20 portrait
      {{768, 1024}, DeviceType::Tablet, 1},   // 3:4 portrait
  };
  for (const Case& c : cases) {
    FrameworkWorld fw(c.screen);
    EXPECT_EQ(StaticClass::GetCurDeviceType(fw.world()), c.device) << c.screen.x << "x" << c.screen.y;
    ASSERT_NE(fw.manager->canvasScaler(), nullptr);
    EXPECT_FLOAT_EQ(fw.manager->canvasScaler()->matchWidthOrHeight, c.match) << c.screen.x << "x" << c.screen.y;
  }
}

// Two opens of one name leave one instance, two Inits and the records {home, home}. CloseUI takes
// out a single record yet hides the screen, so one close is enough even when another record
// remains. The reopening at the end then brings the list back to two.
TEST(CanvasManager, OpeningTwiceShowsOneScreenInitsTwiceAndRecordsTwice) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  BaseUIMenu* home = m->OpenUI(UIConfigTolvik::Home, {7});
  ASSERT_NE(home, nullptr);
  auto* probe = dynamic_cast<ProbeMenu*>(home);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(m->OpenUI("Home", {8}), home);

  EXPECT_EQ(m->LoadedUI.size(), 1u);
  EXPECT_EQ(m->UILayerParents[0]->childCount(), 1);
  EXPECT_EQ(home->transform()->parent(), m->UILayerParents[0]);
  EXPECT_EQ(probe->inits, 2);
  EXPECT_EQ(probe->firstParams, (std::vector<int>{7, 8}));
  // The identifier is set only after the very first Init.
  EXPECT_EQ(probe->idsSeenInInit, (std::vector<std::string>{"", "Home"}));
  EXPECT_EQ(home->UIID, "Home");
  EXPECT_EQ(m->OpenedUI[0], (std::vector<BaseUIMenu*>{home, home}));

  m->CloseUI("Home");
  EXPECT_FALSE(home->gameObject()->activeSelf());
  EXPECT_EQ(m->OpenedUI[0].size(), 1u);
  EXPECT_EQ(probe->closes, 1);

  // Reopening a hidden screen shows the same instance again, already shown when its Init
  // runs (an Init may start routines, which need an active object).
  EXPECT_EQ(m->OpenUI("Home", {}), home);
  EXPECT_TRUE(home->gameObject()->activeInHierarchy());
  EXPECT_EQ(probe->inits, 3);
  EXPECT_EQ(probe->firstParams.back(), -1);
  EXPECT_EQ(probe->activeInInit, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(m->OpenedUI[0].size(), 2u);
}

TEST(CanvasManager, ScreensGoToTheLayerTheirTemplateDeclares) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  BaseUIMenu* tut = m->OpenUI(UIConfigTolvik::Tutorial, {1});
  BaseUIMenu* popup = m->OpenUI("ProbePopup");
  BaseUIMenu* loading = m->OpenUI(UIConfigTolvik::Loading, {0});
  ASSERT_TRUE(tut && popup && loading) << ::testing::PrintToString(fw->log().Lines());
  EXPECT_EQ(tut->UILayer, UILayer::Top);
  EXPECT_EQ(tut->transform()->parent(), m->UILayerParents[2]);
  EXPECT_EQ(popup->transform()->parent(), m->UILayerParents[1]);
  EXPECT_EQ(loading->transform()->parent(), m->UILayerParents[0]);
  EXPECT_EQ(m->OpenedUI[2], (std::vector<BaseUIMenu*>{tut}));
  EXPECT_EQ(m->OpenedUI[1], (std::vector<BaseUIMenu*>{popup}));
  EXPECT_EQ(m->OpenedUI[0], (std::vector<BaseUIMenu*>{loading}));
}

TEST(CanvasManager, ChildIndexPutsScreensOnTopOrWhereAsked) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  BaseUIMenu* loading = m->OpenUI("Loading", {0});
  BaseUIMenu* home = m->OpenUI("Home");
  eng::Transform* menu = m->UILayerParents[0];
  EXPECT_EQ(menu->GetChild(1), home->transform());
  m->OpenUI("Loading", {1});  // 99: last, drawn above Home
  EXPECT_EQ(menu->GetChild(1), loading->transform());
  EXPECT_FALSE(fw->log().Contains("OverrideIndex"));

  m->OpenUI("Loading", {1}, 0);
  EXPECT_EQ(menu->GetChild(0), loading->transform());
  EXPECT_TRUE(fw->log().Contains("OverrideIndex"));
  // The log wording tells the two paths apart: moving a loaded screen puts no 0 right after the
  // word, while the first opening of Tutorial below does.
  EXPECT_FALSE(fw->log().Contains("OverrideIndex 0"));
  // The screen is placed before its Init runs, on the first opening and on later ones.
  auto* probe = dynamic_cast<ProbeMenu*>(loading);
  ASSERT_NE(probe, nullptr);
  // The three openings of Loading in turn: alone in its layer, moved above Home, then put at 0
  // with Home after it.
  EXPECT_EQ(probe->lastInInit, (std::vector<bool>{true, true, false}));

  BaseUIMenu* tut = m->OpenUI("Tutorial", {1}, 0);
  ASSERT_NE(tut, nullptr);
  EXPECT_TRUE(fw->log().Contains("OverrideIndex 0"));
  EXPECT_EQ(tut->transform()->GetSiblingIndex(), 0);
}

// A screen's own Close hides it without telling the manager. CloseUI must still drop the leftover
// record, and must not report the name as unknown just because the object is already inactive.
TEST(CanvasManager, ClosingAStaleEntryOfAScreenThatHidItselfIsQuiet) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  BaseUIMenu* home = m->OpenUI("Home");
  home->Close();  // Home hides itself; its entry stays
  ASSERT_EQ(m->OpenedUI[0].size(), 1u);
  fw->log().ClearCaptured();
  m->CloseUI("Home");
  EXPECT_TRUE(m->OpenedUI[0].empty());
  EXPECT_FALSE(home->gameObject()->activeSelf());
  EXPECT_FALSE(fw->log().Contains("No Opened UI Name"));
}

// Closing goes by the records in OpenedUI. Home's instance survives its close, so the pointer can
// be passed again, but with no record left the manager only logs the name and does not run Close a
// second time.
TEST(CanvasManager, ClosingWhatIsNotOpenLogsAndChangesNothing) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  m->CloseUI("SettingPopup");
  EXPECT_TRUE(fw->log().Contains("No Opened UI Name SettingPopup"));

  BaseUIMenu* home = m->OpenUI("Home");
  m->CloseUI(home);
  EXPECT_TRUE(m->OpenedUI[0].empty());
  fw->log().ClearCaptured();
  m->OpenUI("Tutorial", {0});
  m->CloseUI(home);  // no longer listed
  EXPECT_TRUE(fw->log().Contains("No Opened UI Name Home"));
  EXPECT_EQ(m->OpenedUI[2].size(), 1u);
  EXPECT_EQ(dynamic_cast<ProbeMenu*>(home)->closes, 1);
}

// Tutorial is found in list 2 although list 0 is not empty, and Home keeps both its record and its
// visibility.
TEST(CanvasManager, CloseByNameSearchesMenuThenPopupThenTop) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  BaseUIMenu* home = m->OpenUI("Home");
  BaseUIMenu* tut = m->OpenUI("Tutorial", {0});
  m->CloseUI("Tutorial");
  EXPECT_FALSE(tut->gameObject()->activeSelf());
  EXPECT_TRUE(home->gameObject()->activeSelf());
  EXPECT_TRUE(m->OpenedUI[2].empty());
  EXPECT_EQ(m->OpenedUI[0].size(), 1u);
}

TEST(CanvasManager, AMissingOrBrokenTemplateIsAClearErrorAndOpensNothing) {
  FrameworkWorld fw;
  CanvasManager* m = fw.manager;
  struct Case {
    const char* name;
    const char* logged;
  };
  const Case cases[] = {
      {"NoSuchPopup", "cannot open screen \"NoSuchPopup\": no template \"UI/NoSuchPopup.json\" in "},
      {"../Secrets", "cannot open screen \"../Secrets\": no template \"UI/../Secrets.json\""},
      {"NotAScreen", "cannot open screen \"NotAScreen\": the root of "},
      {"BadLayer", "cannot open screen \"BadLayer\": its template "},
  };
  for (const Case& c : cases) {
    // Cleared at the start of a pass, not at its end, so the last case's messages are still there
    // after the loop.
    fw->log().ClearCaptured();
    size_t objects = fw->objects().size();
    EXPECT_EQ(m->OpenUI(c.name), nullptr) << c.name;
    EXPECT_TRUE(fw->log().Contains(c.logged)) << c.name;
    EXPECT_EQ(m->LoadedUI.count(c.name), 0u) << c.name;
    // Destroyed objects may linger until a frame has run, so the count is compared after a step.
    fw.tw.Step();
    EXPECT_LE(fw->objects().size(), objects) << c.name << " left objects behind";
  }
  for (auto& list : m->OpenedUI) EXPECT_TRUE(list.empty());
  // Reads what BadLayer logged, so BadLayer has to stay last in the table.
  EXPECT_TRUE(fw->log().Contains("/components/1/UILayer"));
}

// The prefab's manager moves itself to the persistent scene. A second copy asks for its own
// destruction while being instantiated, yet the object returned is still valid until the next
// frame.
TEST(CanvasManager, KeptAliveTheFirstManagerStaysAndASecondOneGoes) {
  FrameworkWorld fw;
  CanvasManager* first = fw.manager;
  EXPECT_EQ(first->gameObject()->scene(), fw->scenes().persistentScene());
  eng::GameObject* go = fw->Instantiate("Prefabs/Managers/CanvasManager");
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->destroyRequested());
  EXPECT_EQ(CanvasManager::Ins, first);
  // The second object goes away in this frame, and its going must not clear Ins.
  fw.tw.Step();
  EXPECT_EQ(CanvasManager::Ins, first);
}

TEST(CanvasManager, WithoutKeepAliveTheLastManagerWins) {
  FrameworkWorld fw;
  eng::GameObject* go = fw->CreateGameObject("Canvas2");
  // Kept inactive while the component is added, so the manager's setup runs on activation. Unlike
  // the prefab's, this one takes over Ins although the first manager is still there.
  go->SetActive(false);
  auto* second = go->AddComponent<CanvasManager>();
  go->SetActive(true);
  EXPECT_EQ(CanvasManager::Ins, second);
  EXPECT_FALSE(go->destroyRequested());
  EXPECT_NE(second->canvasScaler(), nullptr);
  EXPECT_EQ(second->UILayerParents.size(), 3u);
}

}  // namespace

namespace {

using API::UI::BaseUIMenu;
using API::UI::CanvasManager;

// The managers as the main scene holds them outlive the scene itself.
TEST(CanvasManager, ManagersOfTheMainSceneOutliveItsUnload) {
  // The probes are registered and the fixtures added before the scene loads, because templates
  // find their component types by registered name.
  eng::test::TestWorld tw({}, [](eng::World& w) {
    eng::AddModules(w);
    uitest::RegisterProbes(w);
    w.resources().AddRoot(HS_UI_FRAMEWORK_FIXTURES, true);
  });
  tw->scenes().SetBuildList({"Scenes/Managers"});
  ASSERT_NE(tw->scenes().LoadScene(0), nullptr) << ::testing::PrintToString(tw->log().Lines());
  tw.Step();
  auto* sound = API::Sound::SoundManager::Ins;
  auto* canvas = CanvasManager::Ins;
  ASSERT_TRUE(sound && canvas);
  BaseUIMenu* home = canvas->OpenUI("Home");
  ASSERT_NE(home, nullptr);
  auto op = tw->scenes().UnloadSceneAsync(0);
  ASSERT_TRUE(tw.StepUntil([&] { return op->IsDone(); }, 2));
  tw.Step();
  // Shows that the scene is really gone; otherwise the checks below would pass without proving
  // anything.
  ASSERT_EQ(tw->scenes().GetSceneByBuildIndex(0), nullptr);
  EXPECT_EQ(API::Sound::SoundManager::Ins, sound);
  EXPECT_EQ(CanvasManager::Ins, canvas);
  // Home hangs below the canvas, so it survives together with the manager.
  EXPECT_TRUE(home->gameObject()->activeInHierarchy());
  EXPECT_TRUE(sound->musicSource && sound->musicSource->isPlaying());
}

}  // namespace
