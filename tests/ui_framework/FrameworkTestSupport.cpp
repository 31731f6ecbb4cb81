/*
 * Probe screens note what the manager and the popup base class do to them, and FrameworkWorld
 * builds the headless world they run in. Probe types are registered before a template naming them
 * can load. Tests then open screens through the manager and read the probes' public fields.
 */
#include "FrameworkTestSupport.h"

#include <any>
#include <stdexcept>

#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Modules.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/tween/TweenModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiModule.h"
#include "game/api/SoundManager.h"
#include "game/ui/framework/UiFrameworkModule.h"

namespace uitest {

void ProbeMenu::Init(const API::UI::UIParams& p) {
  ++inits;
  idsSeenInInit.push_back(UIID);
  // -1 stands for no parameter or a first one that is not an int; checking the type first keeps
  // any_cast from throwing.
  firstParams.push_back(!p.empty() && p[0].type() == typeid(int) ? std::any_cast<int>(p[0]) : -1);
  activeInInit.push_back(gameObject()->activeInHierarchy());
  eng::Transform* layer = transform()->parent();
  lastInInit.push_back(layer && layer->GetChild(layer->childCount() - 1) == transform());
}

void ProbeMenu::Close() {
  ++closes;
  BaseUIMenu::Close();
}

// Resets the notes but not inits, so after a reopening they describe the latest opening only.
void ProbePopup::Init(const API::UI::UIParams&) {
  ++inits;
  followUps = 0;
  order.clear();
  OpenPopupSequence();
}

void ProbePopup::Close() {
  order.push_back("close");
  BasePopupMenu::Close();
}

void ProbePopup::Start() {
  eng::Transform* ok = transform()->Find("Content/OkButton");
  if (auto* b = ok ? ok->gameObject()->GetComponent<eng::Button>() : nullptr)
    b->onClick.AddListener([this] { OnOkButtonClick(); });
}

void ProbePopup::OnOkButtonClick() {
  if (isAnimRuning) return;
  // The second callback runs before Close and the first after it, giving "before", "close",
  // "after".
  ClosePopupSequence([this] { order.push_back("after"), ++followUps; }, [this] { order.push_back("before"); });
}

void RegisterProbes(eng::World& w) {
  w.registry().Register<ProbeMenu>("ProbeMenu");
  w.registry().Register<ProbePopup>("ProbePopup");
}

namespace {
eng::test::TestWorldOptions Options() {
  eng::test::TestWorldOptions o;
  o.sqlitePrefs = false;
  return o;
}
}  // namespace

FrameworkWorld::FrameworkWorld(eng::Vector2 screen)
    : tw(Options(), [](eng::World& w) {
        eng::AddModules(w);
        RegisterProbes(w);
        w.resources().AddRoot(HS_UI_FRAMEWORK_FIXTURES, true);
      }) {
  // Set before the manager exists, since tests read the scaler's match without stepping a frame.
  tw.platform().SetScreenSize(screen);
  eng::GameObject* go = tw->Instantiate("Prefabs/Managers/CanvasManager");
  // Throws because fatal test assertions cannot be used in a constructor.
  if (!go) throw std::runtime_error("the CanvasManager prefab does not load");
  manager = go->GetComponent<API::UI::CanvasManager>();
}

}  // namespace uitest
