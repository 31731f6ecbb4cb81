#include "game/ui/framework/BaseUIMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"

namespace API::UI {

void BaseUIMenu::Init(const UIParams&) {}

void BaseUIMenu::Close() { gameObject()->SetActive(false); }

void BaseUIMenu::OnBackClick() {}

void BaseUIMenu::Deserialize(const eng::JsonNode& fields, eng::LoadContext&) {
  eng::JsonNode layer = fields["UILayer"];
  if (layer.IsNull()) return;
  if (layer.IsString()) {
    std::string name = layer.AsString();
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
