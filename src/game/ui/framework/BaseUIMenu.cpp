/*
 * Supplies the defaults that screens inherit: an empty Init, a Close that only deactivates the
 * object, a back key that clicks a button named as a way out, and the reading of the layer.
 */
#include "game/ui/framework/BaseUIMenu.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace API::UI {

void BaseUIMenu::Init(const UIParams&) {}

void BaseUIMenu::Close() { gameObject()->SetActive(false); }

bool BaseUIMenu::OnBackClick() {
  static const char* const kWaysOut[] = {"close", "back", "nothanks", "exit", "cancel"};
  auto* ui = world().GetService<eng::UiSystem>();
  if (!ui) return false;
  std::vector<eng::Transform*> stack{transform()};
  while (!stack.empty()) {  // depth first, in child order: the first way out as authored
    eng::Transform* t = stack.back();
    stack.pop_back();
    eng::GameObject* go = t->gameObject();
    // An inactive object is dropped with its whole subtree, as its children are never pushed.
    if (!go->activeInHierarchy()) continue;
    if (auto* b = go->GetComponent<eng::Button>(); b && b->IsInteractable()) {
      std::string name = go->name();
      // Case and underscores are removed, so "No_Thanks_Btn" becomes "nothanksbtn" and matches
      // "nothanks". A match anywhere in the name counts.
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
      for (const char* way : kWaysOut)
        if (name.find(way) != std::string::npos && ui->IsVisible(go)) return ui->events().Click(go);
    }
    // Pushed last to first, so that child 0 is popped next.
    for (int i = t->childCount() - 1; i >= 0; --i) stack.push_back(t->GetChild(i));
  }
  return false;
}

void BaseUIMenu::Deserialize(const eng::JsonNode& fields, eng::LoadContext&) {
  eng::JsonNode layer = fields["UILayer"];
  // A null layer keeps the value already set, Menu by default.
  if (layer.IsNull()) return;
  if (layer.IsString()) {
    std::string name = layer.AsString();
    // Names must match exactly, including case; the position in kUILayerNames is the enum value.
    for (int i = 0; i < kUILayerCount; ++i)
      if (name == kUILayerNames[i]) {
        UILayer = static_cast<API::UI::UILayer>(i);
        return;
      }
    layer.Fail("a layer name \"Menu\", \"Popup\" or \"Top\"");
  }
  int value = layer.AsInt();
  if (value < 0 || value >= kUILayerCount) layer.Fail("a layer 0 (Menu), 1 (Popup) or 2 (Top)");
  UILayer = static_cast<API::UI::UILayer>(value);
}

}  // namespace API::UI
