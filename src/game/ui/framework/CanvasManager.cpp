/*
 * Builds the UI canvas with one parent object per layer and opens screens into them by name.
 * OpenUI creates a screen from its template the first time, keeps it in LoadedUI and reuses it
 * afterwards. OpenedUI lists the openings of each layer in order, and TopScreen reads it to decide
 * which screen the back key goes to. Awake must run before OpenUI, because it creates the parents
 * and lists that are indexed by layer number. The manager in Ins owns the event system's
 * navigation and back hooks.
 */
#include "game/ui/framework/CanvasManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/framework/BaseUIMenu.h"
#include "game/ui/framework/StaticClass.h"
#include "game/ui/framework/UIConfigTolvik.h"

namespace API::UI {

namespace {
// Screens are authored for a 1280 × 720 landscape screen; the scaler fits other shapes.
constexpr eng::Vector2 kReferenceResolution{1280, 720};
}  // namespace

void CanvasManager::Deserialize(const eng::JsonNode& fields, eng::LoadContext&) {
  dontDestroyOnLoad = fields.GetBool("dontDestroyOnLoad", dontDestroyOnLoad);
  UIPath = fields.GetString("UIPath", UIPath);
}

void CanvasManager::Awake() {
  // The canvas lives on the manager's own object.
  eng::EnsureRectTransform(gameObject());
  if (!GetComponent<eng::Canvas>()) gameObject()->AddComponent<eng::Canvas>();
  scaler_ = GetComponent<eng::CanvasScaler>();
  // A scaler authored on the object keeps its own reference resolution; only one added here gets
  // 1280 by 720.
  if (!scaler_) {
    scaler_ = gameObject()->AddComponent<eng::CanvasScaler>();
    scaler_->referenceResolution = kReferenceResolution;
  }

  eng::GameObject* ui = world().CreateGameObject("UI", transform());
  eng::RectTransform* uiRect = eng::EnsureRectTransform(ui);
  SetStretchAll(uiRect);
  SetCanvasScaler();

  // Built in value order under one parent, so later layers draw above earlier ones.
  UILayerParents.clear();
  OpenedUI.clear();
  for (const char* layerName : kUILayerNames) {
    eng::GameObject* layer = world().CreateGameObject(layerName, uiRect);
    eng::RectTransform* rect = eng::EnsureRectTransform(layer);
    SetStretchAll(rect);
    UILayerParents.push_back(rect);
    OpenedUI.emplace_back();
  }

  // Templates are built here, switched off, so that they first wake under their own layer.
  eng::GameObject* staging = world().CreateGameObject("UIStaging", transform());
  SetStretchAll(eng::EnsureRectTransform(staging));
  staging->SetActive(false);
  staging_ = staging->transform();

  // With dontDestroyOnLoad the first manager stays and a later one destroys itself; without it the
  // newest takes over Ins.
  if (dontDestroyOnLoad) {
    if (!Ins) {
      Ins = this;
      world().DontDestroyOnLoad(transform()->root()->gameObject());
    } else if (Ins != this) {
      world().Destroy(gameObject());
    }
  } else {
    Ins = this;
  }
  // A manager that lost to an earlier one must not install its hooks: the lambdas capture `this`,
  // which is about to be destroyed.
  if (Ins == this)
    if (auto* ui = world().GetService<eng::UiSystem>()) {
      ui->events().navigationAllowed = [this] { return KeysNavigate(); };
      ui->events().onBack = [this] { return Back(); };
    }
}

void CanvasManager::OnDestroy() {
  // Only the current instance clears the hooks, so the end of a surplus manager does not cut off
  // the one in use.
  if (Ins == this) {
    Ins = nullptr;
    if (auto* ui = world().GetService<eng::UiSystem>()) {
      ui->events().navigationAllowed = nullptr;
      ui->events().onBack = nullptr;
    }
  }
}

// Searches the highest layer first and the latest opening first within it. A screen that hid
// itself through its own Close() is still listed, hence the activity test: with a hidden popup
// over an active menu, the menu is returned.
BaseUIMenu* CanvasManager::TopScreen() const {
  for (int layer = static_cast<int>(OpenedUI.size()) - 1; layer >= 0; --layer) {
    const auto& opened = OpenedUI[static_cast<size_t>(layer)];
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
      if (*it && (*it)->gameObject()->activeInHierarchy()) return *it;
  }
  return nullptr;
}

bool CanvasManager::KeysNavigate() const {
  BaseUIMenu* top = TopScreen();
  return top && top->UIID != UIConfigTolvik::Gameplay;
}

bool CanvasManager::Back() {
  BaseUIMenu* top = TopScreen();
  if (!top) return false;
  if (top->UIID == UIConfigTolvik::Gameplay) {
    // Asked beforehand so that a missing settings template leaves the key unhandled, where OpenUI
    // would log an error.
    if (!HasScreen(UIConfigTolvik::Setting)) return false;
    OpenUI(UIConfigTolvik::Setting, {1}, kTopChildIndex);
    return true;
  }
  return top->OnBackClick();
}

void CanvasManager::SetStretchAll(eng::RectTransform* rect) {
  rect->SetLocalScale({1, 1, 1});
  rect->SetAnchors({0, 0}, {1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
}

// An aspect above 1 gives 0 on a tablet and 1 elsewhere; at 1 or below the values swap. A device
// that is not a tablet gets 1 at aspect 1.78 and 0 at 0.56.
void CanvasManager::SetCanvasScaler() {
  float aspect = StaticClass::GetScreenAspect(world());
  DeviceType device = StaticClass::GetDeviceType(aspect);
  float match;
  if (aspect > 1.0f) match = device == DeviceType::Tablet ? 0.0f : 1.0f;
  else match = device == DeviceType::Tablet ? 1.0f : 0.0f;
  if (scaler_) scaler_->SetMatchWidthOrHeight(match);
}

// kTopChildIndex is a marker, not a position: it puts the screen above its siblings. Other values
// are used as the sibling index within the layer.
void CanvasManager::Place(BaseUIMenu* ui, int overrideChildIndex, const std::string& logLine) {
  eng::Transform* t = ui->transform();
  if (overrideChildIndex == kTopChildIndex) {
    t->SetAsLastSibling();
  } else {
    world().log().Info(logLine);
    t->SetSiblingIndex(overrideChildIndex);
  }
}

bool CanvasManager::HasScreen(const std::string& name) const {
  if (LoadedUI.count(name)) return true;
  const std::string path = UIPath + name;
  return eng::Resources::IsSafePath(path) && world().resources().ResolveFile(path, {".json"}).has_value();
}

// Preloads the template ahead of the first opening without building the screen. A name without a
// template is passed over silently; LoadScreen reports it if it is opened.
void CanvasManager::ReadScreenTemplate(const std::string& name) {
  if (LoadedUI.count(name)) return;
  const std::string path = UIPath + name;
  if (eng::Resources::IsSafePath(path) && world().resources().ResolveFile(path, {".json"})) world().PreloadPrefab(path);
}

BaseUIMenu* CanvasManager::LoadScreen(const std::string& name) {
  const std::string path = UIPath + name;
  eng::Resources& res = world().resources();
  auto file = eng::Resources::IsSafePath(path) ? res.ResolveFile(path, {".json"}) : std::nullopt;
  if (!file) {
    std::string searched;
    for (const auto& root : res.roots()) searched += (searched.empty() ? "" : ", ") + root.string();
    world().log().Error("CanvasManager: cannot open screen \"" + name + "\": no template \"" + path + ".json\" in " +
                        (searched.empty() ? std::string("(no content folders)") : searched));
    return nullptr;
  }
  eng::GameObject* go = world().Instantiate(path, staging_);  // a bad file is logged by the loader
  if (!go) {
    world().log().Error("CanvasManager: cannot open screen \"" + name + "\": its template " + file->string() +
                        " does not load (see above)");
    return nullptr;
  }
  auto* ui = go->GetComponent<BaseUIMenu>();
  if (!ui) {
    world().log().Error("CanvasManager: cannot open screen \"" + name + "\": the root of " + file->string() +
                        " has no screen component");
    // Removes the object at once, so that a template without a screen component leaves nothing
    // behind under staging.
    world().DestroyImmediate(go);
    return nullptr;
  }
  // Deserialize accepts only layers 0 to 2, so the authored layer is a valid index here.
  go->transform()->SetParent(UILayerParents[static_cast<size_t>(ui->UILayer)], false);
  go->SetActive(true);
  return ui;
}

BaseUIMenu* CanvasManager::OpenUI(const std::string& name, const UIParams& initParams, int overrideChildIndex) {
  BaseUIMenu* ui = nullptr;
  auto it = LoadedUI.find(name);
  if (it != LoadedUI.end()) {
    ui = it->second;
    ui->gameObject()->SetActive(true);
    Place(ui, overrideChildIndex, "OverrideIndex");
    ui->Init(initParams);
  } else {
    ui = LoadScreen(name);
    if (!ui) return nullptr;
    // Stored before Init, so that an Init which opens the same name finds this screen and does not
    // build a second one.
    LoadedUI[name] = ui;
    Place(ui, overrideChildIndex, "OverrideIndex " + std::to_string(overrideChildIndex));
    ui->Init(initParams);
    // Only now: during its very first Init a screen has no identifier yet.
    ui->UIID = name;
  }
  // Added after Init, so a screen that Init opens in the same layer stands earlier in the list.
  // Each opening adds an entry, even for a screen already listed.
  OpenedUI[static_cast<size_t>(ui->UILayer)].push_back(ui);
  return ui;
}

void CanvasManager::CloseUI(const std::string& name) {
  for (auto& list : OpenedUI) {
    auto it = std::find_if(list.begin(), list.end(), [&](BaseUIMenu* ui) { return ui->UIID == name; });
    if (it != list.end()) {
      CloseUI(*it);
      // Returning at once is required: closing may change the list, and `it` and the walk must not
      // be used after that.
      return;
    }
  }
  world().log().Error("No Opened UI Name " + name);
}

void CanvasManager::CloseUI(BaseUIMenu* ui) {
  if (!ui) return;
  auto& list = OpenedUI[static_cast<size_t>(ui->UILayer)];
  auto it = std::find(list.begin(), list.end(), ui);
  // A screen that is not listed is reported and left as it is; its Close() does not run.
  if (it == list.end()) {
    world().log().Error("No Opened UI Name " + ui->UIID);
    return;
  }
  ui->Close();
  // Close() may itself have opened or closed screens; remove this one entry wherever it is now.
  auto again = std::find(list.begin(), list.end(), ui);
  if (again != list.end()) list.erase(again);
}

void CanvasManager::Init(const std::string& firstOpenUI, const UIParams& initParams, const std::string& uiDataPath) {
  // The path is joined to the name as it stands, so it must bring its own separator: "UI/" and
  // "Home" give "UI/Home". It is set first because OpenUI already uses it.
  UIPath = uiDataPath;
  OpenUI(firstOpenUI, initParams, kTopChildIndex);
}

}  // namespace API::UI
