// Every screen and popup of the game at every text size the player can pick: the main scene
// headless, each screen opened as the game opens it (the match's screens in a real match),
// and the canvas asked which visible texts no longer fit their rects, and which grow into a
// picture beside them (a button's video icon) that they were clear of at 100 %. In
// landscape and in portrait.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "TestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiSystem.h"
#include "game/api/DesktopSettingsTolvik.h"
#include "game/data/CurrencyTolvik.h"
#include "game/data/DynamicDataManagerTolvik.h"
#include "game/data/PrizeDataTolvik.h"
#include "game/data/TutorialSteps.h"
#include "game/match/GameManagerTolvik.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/CanvasManager.h"
#include "game/ui/framework/UIConfigTolvik.h"

namespace {

using API::UI::CanvasManager;
using API::UI::UIConfigTolvik;
using API::UI::UIParams;

class TextSizes : public ::testing::TestWithParam<eng::Vector2> {
 protected:
  void SetUp() override {
    eng::test::TestWorldOptions o;
    o.sqlitePrefs = false;
    tw = std::make_unique<eng::test::TestWorld>(o, [](eng::World& w) {
      eng::ModuleOptions modules;
      modules.nullAudioOutput = true;
      eng::AddModules(w, modules);
    });
    tw->platform().SetScreenSize(GetParam());
    ASSERT_TRUE(world().scenes().LoadBuildList());
    ASSERT_TRUE(world().scenes().LoadScene(0));
    ASSERT_TRUE(tw->StepUntil([] { return DynamicDataManagerTolvik::Ins && DynamicDataManagerTolvik::Ins->IsDataLoaded; }, 20));
    DynamicDataManagerTolvik::Ins->SetTutorialStep(TutorialSteps::Done);
    ASSERT_TRUE(tw->StepUntil([&] { return Showing(UIConfigTolvik::Home) && !Showing(UIConfigTolvik::Loading); }, 20));
    tw->StepSeconds(1);
    settings = DesktopSettingsTolvik::Get(world());
    ASSERT_NE(settings, nullptr);
  }
  eng::World& world() { return tw->world(); }
  bool Showing(const std::string& name) {
    auto* cm = CanvasManager::Ins;
    auto it = cm ? cm->LoadedUI.find(name) : decltype(cm->LoadedUI.end()){};
    return cm && it != cm->LoadedUI.end() && it->second->gameObject()->activeInHierarchy();
  }
  // The pictures beside each visible text that its drawn lines run into: images under the
  // same parent, anchored at a point (not stretched over the parent), no taller than a few
  // of its lines and not laid behind its middle. Measured in the parent's units, without
  // the pieces' own scales and turns, so that a pulse or a spin does not count.
  std::set<std::string> TextsIntoPictures() {
    std::set<std::string> out;
    auto* ui = world().GetService<eng::UiSystem>();
    auto inParent = [](const eng::RectTransform* r) {
      eng::Rect box = r->rect();  // lays the piece out first
      box.x += r->localPosition().x;
      box.y += r->localPosition().y;
      return box;
    };
    for (eng::Graphic* g : ui->VisibleGraphics()) {
      auto* t = dynamic_cast<eng::Text*>(g);
      auto* tr = t ? dynamic_cast<eng::RectTransform*>(t->transform()) : nullptr;
      if (!tr || !tr->parent() || t->drawnLocalRect().width <= 0) continue;
      eng::Rect drawn = t->drawnLocalRect();
      const eng::Rect own = inParent(tr);
      drawn.x += own.x - tr->rect().x;
      drawn.y += own.y - tr->rect().y;
      eng::Transform* parent = tr->parent();
      for (int i = 0; i < parent->childCount(); ++i) {
        auto* r = dynamic_cast<eng::RectTransform*>(parent->GetChild(i));
        if (!r || r == tr || r->anchorMin() != r->anchorMax() || !r->gameObject()->GetComponent<eng::Image>() ||
            !ui->IsVisible(r->gameObject()))
          continue;
        const eng::Rect p = inParent(r);
        if (p.height > 2.5f * drawn.height || p.Contains(drawn.center())) continue;
        const float w = std::min(drawn.xMax(), p.xMax()) - std::max(drawn.x, p.x);
        const float h = std::min(drawn.yMax(), p.yMax()) - std::max(drawn.y, p.y);
        if (w > 2 && h > 2)
          out.insert(eng::UiDriver::PathOf(t->gameObject()) + " \"" + t->text() + "\" runs into " + r->gameObject()->name());
      }
    }
    return out;
  }
  // What is on screen now, at each size: every text that does not fit, and every text that
  // grows into a picture beside it (one it was clear of at 100 %), is noted once with the
  // screen it was seen on.
  void CheckAllSizes(const std::string& what) {
    std::set<std::string> atAuthoredSize;
    for (int size : DesktopSettingsTolvik::kTextSizes) {
      settings->SetTextSizePercent(size);
      tw->Step(2);
      const std::string at = std::to_string(size) + " %: ";
      for (eng::Text* t : world().GetService<eng::UiSystem>()->ClippedTexts())
        clipped.emplace(at + eng::UiDriver::PathOf(t->gameObject()) + " \"" + t->text() + "\"", what);
      const std::set<std::string> into = TextsIntoPictures();
      if (size == 100) atAuthoredSize = into;
      for (const std::string& o : into)
        if (!atAuthoredSize.count(o)) clipped.emplace(at + o, what);
    }
    settings->SetTextSizePercent(100);
    ++checked;
  }
  // Opens a screen as the game does, lets it slide in, checks it, and closes it again.
  void Check(const std::string& name, const UIParams& params, const std::string& what) {
    SCOPED_TRACE(what);
    API::UI::BaseUIMenu* ui = CanvasManager::Ins->OpenUI(name, params, CanvasManager::kTopChildIndex);
    ASSERT_NE(ui, nullptr) << name;
    tw->StepSeconds(1.2);
    CheckAllSizes(what);
    CanvasManager::Ins->CloseUI(name);
    tw->StepSeconds(0.2);
  }
  std::string Report() const {
    std::string out;
    for (const auto& [text, where] : clipped) out += "\n  " + text + " (on " + where + ")";
    return out;
  }

  std::unique_ptr<eng::test::TestWorld> tw;
  DesktopSettingsTolvik* settings = nullptr;
  std::map<std::string, std::string> clipped;
  int checked = 0;
};

TEST_P(TextSizes, NoScreenOrPopupClipsItsTextsAtAnySize) {
  CheckAllSizes("Home");
  PrizeDataTolvik coins;
  coins.Type = PrizeTypeTolvik::Coin;
  coins.Value = "250";
  PrizeDataTolvik gems;
  gems.Type = PrizeTypeTolvik::Gem;
  gems.Value = "15";
  std::function<void(int)> rolled = [](int) {};
  struct Case {
    const char* name;
    UIParams params;
    const char* what;
  };
  const Case cases[] = {
      {UIConfigTolvik::Setting, {0}, "the settings from Home"},
      {UIConfigTolvik::DesktopSettings, {}, "the Display & controls page"},
      {UIConfigTolvik::ProfileSetup, {}, "the name popup"},
      {UIConfigTolvik::Unlock, {static_cast<int>(CurrencyTolvik::Gem), 40, 1}, "the unlock popup"},
      {UIConfigTolvik::NotEnough, {0}, "not enough coins"},
      {UIConfigTolvik::NotEnough, {1}, "not enough gems"},
      {UIConfigTolvik::NotEnough, {-1}, "coming soon"},
      {UIConfigTolvik::NoReward, {}, "the no-reward notice"},
      {UIConfigTolvik::Shop, {}, "the shop"},
      {UIConfigTolvik::LuckySpin, {}, "the lucky spin"},
      {UIConfigTolvik::DailyGift, {}, "the daily gift"},
      {UIConfigTolvik::Prize, {std::vector<PrizeDataTolvik>{coins, gems}, 0}, "the prize popup"},
      {UIConfigTolvik::SkinRoll, {rolled, 1}, "the skin roll"},
      {UIConfigTolvik::Loading, {1}, "the map's loading screen"},
  };
  for (const Case& c : cases) Check(c.name, c.params, c.what);

  // The match's screens in a real match: the role popup, the HUD's wait group, the pause
  // popup, the hunt, the tutorial hints over it, and the result popups.
  auto* gm = GameManagerTolvik::Ins;
  ASSERT_NE(gm, nullptr);
  bool playing = false;
  gm->StartGame.Add([&playing] { playing = true; });
  gm->OnPlayButtonClick(0);
  ASSERT_TRUE(tw->StepUntil([&] { return Showing(UIConfigTolvik::SelectRole); }, 60));
  tw->StepSeconds(1);
  CheckAllSizes("the role popup");
  gm->SetupPlayerRole(Team::Hider, false);
  ASSERT_TRUE(tw->StepUntil([&] { return !Showing(UIConfigTolvik::SelectRole); }, 10));
  tw->StepSeconds(0.5);
  CheckAllSizes("the HUD's countdown");
  ASSERT_TRUE(tw->StepUntil([&] { return playing; }, 30));
  tw->StepSeconds(1);
  CheckAllSizes("the HUD's hunt");
  Check(UIConfigTolvik::Setting, {1}, "the pause popup");
  for (int hint : {0, 1, 2}) Check(UIConfigTolvik::Tutorial, {hint}, "tutorial hint " + std::to_string(hint));
  Check(UIConfigTolvik::Win, {120, 5, Team::Hider}, "the win popup");
  Check(UIConfigTolvik::Lose, {0, 0, 60}, "the lose popup, caught");
  Check(UIConfigTolvik::Lose, {1, 0, 60}, "the lose popup, time up");
  Check(UIConfigTolvik::LoseCoin, {60}, "the consolation popup");

  EXPECT_GE(checked, 26);
  EXPECT_TRUE(clipped.empty()) << clipped.size() << " texts do not fit:" << Report();

  // The check is live here (the fonts are loaded and the texts laid out): a label made far
  // too long for its rect is caught.
  eng::Text* mission = nullptr;
  for (eng::Graphic* g : world().GetService<eng::UiSystem>()->VisibleGraphics())
    if (auto* t = dynamic_cast<eng::Text*>(g); t && !mission) mission = t;
  ASSERT_NE(mission, nullptr);
  mission->wrap = false;
  mission->bestFit = false;
  mission->SetText(std::string(400, 'W'));
  tw->Step(2);
  EXPECT_FALSE(world().GetService<eng::UiSystem>()->ClippedTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextSizes, ::testing::Values(eng::Vector2{1280, 720}, eng::Vector2{720, 1280}),
                         [](const auto& info) { return info.param.x > info.param.y ? "Landscape" : "Portrait"; });

}  // namespace
