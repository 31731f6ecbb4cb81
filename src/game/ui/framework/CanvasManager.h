#pragma once
// Owns the game's UI canvas and its three layers, and shows every screen by name. A
// screen's template is loaded from UIPath + name the first time it is opened, built under
// the container of the layer it declares and cached; afterwards the same instance is shown
// again. Screens are hidden, never destroyed.
//
// The opened lists record every OpenUI call, so a screen opened twice is listed twice, and
// a screen that hid itself through its own Close() stays listed until CloseUI removes it.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/ui/framework/UILayer.h"
#include "game/ui/framework/UIParams.h"

namespace eng {
class CanvasScaler;
class RectTransform;
class Transform;
}  // namespace eng

namespace API::UI {

class BaseUIMenu;

class CanvasManager : public eng::Behaviour {
 public:
  static inline CanvasManager* Ins = nullptr;

  // The child index that puts a screen on top of its layer.
  static constexpr int kTopChildIndex = 99;

  // When set, the manager survives scene loads and only the first instance stays.
  bool dontDestroyOnLoad = false;
  std::map<std::string, BaseUIMenu*> LoadedUI;
  std::vector<std::vector<BaseUIMenu*>> OpenedUI;  // by UILayer value
  std::vector<eng::RectTransform*> UILayerParents;  // by UILayer value
  std::string UIPath = "UI/";

  // Shows screen `name` (creating it on first use), passes `initParams` to its Init and
  // records it as opened. Returns the screen, or null (with an error in the log naming
  // the screen and the template path) when there is no usable template.
  BaseUIMenu* OpenUI(const std::string& name, const UIParams& initParams = {}, int overrideChildIndex = kTopChildIndex);
  // Reads the template of screen `name` and every prefab nested in it now, unless the
  // screen is already built, so that opening it later reads no file (a match reads the
  // screens it ends on while it loads).
  void ReadScreenTemplate(const std::string& name);
  // True when `name` is loaded or has a template under UIPath: screens still being built
  // can be skipped by their callers instead of failing to open.
  bool HasScreen(const std::string& name) const;
  // Closes the first opened screen listed under `name` (layers Menu, Popup, Top).
  void CloseUI(const std::string& name);
  // Closes `ui` if it is listed as opened in its layer.
  void CloseUI(BaseUIMenu* ui);
  // Sets the template folder and opens the first screen on top of its layer.
  void Init(const std::string& firstOpenUI, const UIParams& initParams, const std::string& uiDataPath);

  // The screen on top: the last opened one still shown, Top layer first, then Popup, then
  // Menu. Null when none is shown.
  BaseUIMenu* TopScreen() const;
  // Keyboard and gamepad: the keys move the focus between the top screen's buttons except
  // while the match's HUD is on top (then they steer the player). Back (Escape, B) goes to
  // the top screen's OnBackClick; on the HUD it pauses: the in-match settings popup.
  bool KeysNavigate() const;
  bool Back();

  // Makes a rect fill its parent exactly.
  static void SetStretchAll(eng::RectTransform* rect);
  // Chooses the scaler's width/height match from the device class.
  void SetCanvasScaler();

  eng::CanvasScaler* canvasScaler() const { return scaler_; }

  void Awake() override;
  void OnDestroy() override;
  // Fields: "dontDestroyOnLoad", "UIPath".
  void Deserialize(const eng::JsonNode& fields, eng::LoadContext& ctx) override;

 private:
  BaseUIMenu* LoadScreen(const std::string& name);
  void Place(BaseUIMenu* ui, int overrideChildIndex, const std::string& logLine);

  eng::CanvasScaler* scaler_ = nullptr;
  eng::Transform* staging_ = nullptr;  // inactive: templates are built here before they wake
};

}  // namespace API::UI
