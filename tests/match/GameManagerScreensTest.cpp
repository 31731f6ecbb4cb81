// The match flow's screens: each template opens through the canvas manager on its layer
// without a content error, and the loading screen closes itself when what it covers is
// ready.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "game/api/SoundManager.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/CanvasManager.h"

TEST(GameManagerScreens, TemplatesOpenOnTheirLayersAndLoadingClosesItself) {
  eng::test::TestWorldOptions o;
  o.sqlitePrefs = false;
  eng::test::TestWorld tw(o, [](eng::World& w) {
    eng::ModuleOptions modules;
    modules.nullAudioOutput = true;
    eng::AddModules(w, modules, {"hs_game_match", "hs_game_input", "hs_game_ui_home", "hs_game_ui_gameplay", "hs_game_ui_icons",
                                  "hs_game_ui_results"});
  });
  auto* cm = tw->Instantiate("Prefabs/Managers/CanvasManager")->GetComponent<API::UI::CanvasManager>();
  ASSERT_NE(cm, nullptr);
  struct Case {
    const char* name;
    API::UI::UILayer layer;
  } cases[] = {{"Home", API::UI::UILayer::Menu},        {"Gameplay", API::UI::UILayer::Menu},
               {"SelectRolePopup", API::UI::UILayer::Popup}, {"Tutorial", API::UI::UILayer::Top},
               {"WinPopup", API::UI::UILayer::Popup},     {"LosePopup", API::UI::UILayer::Popup},
               {"LoseCoinPopup", API::UI::UILayer::Popup}, {"PrizePopup", API::UI::UILayer::Popup},
               {"Loading", API::UI::UILayer::Top}};
  for (auto& c : cases) {
    API::UI::BaseUIMenu* ui = cm->OpenUI(c.name, {}, 99);
    ASSERT_NE(ui, nullptr) << c.name;
    EXPECT_EQ(ui->UILayer, c.layer) << c.name;
  }
  tw.Step(2);
  for (auto& line : tw->log().Lines()) EXPECT_EQ(line.find("rror"), std::string::npos) << line;

  // Loading for a map (type 1) stays until the match controller is ready.
  auto* gm = tw->CreateGameObject("GameManager")->AddComponent<GameManagerTolvik>();
  tw.Step(2);  // its first frame opens the start-up Loading and Home
  API::UI::BaseUIMenu* loading = cm->OpenUI("Loading", {1}, 99);
  tw.StepSeconds(4);  // longer than both halves of its bar
  EXPECT_TRUE(loading->gameObject()->activeInHierarchy());
  gm->IsLoadDone = true;
  EXPECT_TRUE(tw.StepUntil([&] { return !loading->gameObject()->activeInHierarchy(); }, 3));
}
